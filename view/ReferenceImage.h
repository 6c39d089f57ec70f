// A picture the user poses against: a PNG or JPEG drawn over the whole view, behind the figure
// (in place of the white background and the floor) or in front of it, see-through.
#pragma once

#include <string>

enum class ReferenceFit {
  kWhole,  // the whole picture inside the window, bands beside or above it
  kFill,   // the window full, the picture's overflow cut off
};

// Where the picture goes in a client area of clientWidth x clientHeight pixels, centred.
struct ReferenceRect {
  float left = 0, top = 0, right = 0, bottom = 0;
};
ReferenceRect PlaceReference(int imageWidth, int imageHeight, int clientWidth, int clientHeight,
                             ReferenceFit fit);

class ReferenceImage {
 public:
  // Pictures of more pixels are refused before they are decoded (64 megapixels: 256 MB of
  // RGBA pixels).
  static constexpr long long kBudgetPixels = 64000000;
  // Pictures wider or taller than this (or than the GL's largest texture) are drawn from a
  // copy shrunk to fit.
  static constexpr int kMaxSide = 16384;

  ReferenceImage() = default;
  // Deletes the texture: needs the GL context current.
  ~ReferenceImage();
  ReferenceImage(const ReferenceImage&) = delete;
  ReferenceImage& operator=(const ReferenceImage&) = delete;

  // Reads the file and makes its texture (GL context current); false with *error, the
  // present picture kept. A picture above kBudgetPixels is refused from its header.
  bool Load(const std::string& path, std::string* error);
  void Clear();
  bool Loaded() const { return texture != 0; }
  // Draws the picture over the viewport with opacity, depth untouched; state kept.
  void Draw(int clientWidth, int clientHeight) const;

  bool inFront = false;
  float opacity = 1.0f;
  ReferenceFit fit = ReferenceFit::kWhole;
  bool inExports = false;  // F12 images show it too
  int maxSide = kMaxSide;   // the largest texture side Load makes (tests lower it)
  std::string path;
  int width = 0;  // the picture's own size
  int height = 0;
  int shownWidth = 0;  // its texture's, smaller when the picture was shrunk to fit
  int shownHeight = 0;

 private:
  unsigned int texture = 0;
};
