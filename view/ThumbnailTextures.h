// The textures of the pose library's thumbnails, made from their PNG files on first use and
// kept until forgotten. Needs the GL context current for everything but construction.
#pragma once

#include <map>
#include <string>

class ThumbnailTextures {
 public:
  // Thumbnail files beyond this size are not read (the program writes a few tens of KiB).
  static constexpr long kMaxFileBytes = 4L * 1024 * 1024;
  // Pictures of more pixels are refused from their header, with a line on standard error: a
  // small file can hold a huge picture (the program's own are 128 x 96).
  static constexpr long long kBudgetPixels = 1000000;

  ThumbnailTextures() = default;
  ~ThumbnailTextures() { Clear(); }
  ThumbnailTextures(const ThumbnailTextures&) = delete;
  ThumbnailTextures& operator=(const ThumbnailTextures&) = delete;

  // The texture of the picture at path; 0 when it cannot be read (said on standard error once
  // per file, a missing file aside). Read again when the file
  // changed (a pose saved, renamed or deleted under the same name).
  unsigned int Texture(const std::string& path);
  // Deletes every texture, so that files written since are read again.
  void Clear();

 private:
  struct Entry {
    unsigned int texture = 0;
    long long modified = -1;  // the file's change time (ns) and size when it was read
    long long size = -1;
  };
  std::map<std::string, Entry> textures;
};
