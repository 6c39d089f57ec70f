// The help and status overlay: five pages cycled by F1 with the field of view, the collision
// switch and the controls. The layout is a pure function; Draw prints it with the bitmap font.
#pragma once

#include "platform/InputState.h"

// One text as the overlay prints it: (x, y) is the left end of its baseline in client pixels
// from the top-left corner.
struct HelpText {
  float x, y;
  char text[80];
};

constexpr int kMaxHelpTexts = 52;

struct HelpLayout {
  int count = 0;
  HelpText texts[kMaxHelpTexts];
};

// What page shows, in drawing order; page 0 shows nothing.
void LayoutHelpPage(int page, float fov, bool collisionsEnabled, bool ctrlDown, HelpLayout& out);
// The rectangle of the translucent card behind a page's texts, client pixels; all 0 for an
// empty page.
struct HelpBackdrop {
  float left = 0, top = 0, right = 0, bottom = 0;
};
HelpBackdrop HelpBackdropOf(const HelpLayout& layout);
// The page after one update step: a press of F1 moves one page on, 1, 2, 3, 4, 0, 1. Page 4
// lists the posing tool's own keys.
int HelpPageAfter(int page, bool f1WasDown, bool f1Down);

class HelpManager {
 public:
  // Builds the font: needs the GL context current.
  HelpManager();
  // Deletes the font.
  virtual ~HelpManager();
  // It owns the font's display lists.
  HelpManager(const HelpManager&) = delete;
  HelpManager& operator=(const HelpManager&) = delete;

  void Update(const InputState& input);
  // Draws the page over the scene in dark blue, with texturing and texture-coordinate
  // generation off (a shadow comparison at the text's raster position could blend it away)
  // and restored afterwards. Leaves the projection matrix selected, holding the pixel mapping.
  void Draw(float fov, bool collisionsEnabled, bool ctrlDown, int clientWidth, int clientHeight);

  int page = 1;
  bool f1WasDown = false;
};
