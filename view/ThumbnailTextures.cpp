// Thumbnail files into GL textures, within their budget.
#include "view/ThumbnailTextures.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/GL.h"
#include "platform/ImageFile.h"
#include "view/Texture.h"

// Caches one texture per path and checks the file's change time and size on each call, so a
// changed file is loaded again. Failures are cached too, as texture 0.
unsigned int ThumbnailTextures::Texture(const std::string& path) {
  struct stat info;
  const bool readable =
      stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes;
  const long long modified =
      readable ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1;
  const long long size = readable ? static_cast<long long>(info.st_size) : -1;
  // A new entry holds -1 and -1, the same stamp as an unreadable file, so a missing file returns 0
  // at the next line without a message.
  Entry& entry = textures[path];
  if (entry.modified == modified && entry.size == size) return entry.texture;
  if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
  entry = Entry();
  // Stamped before reading, so a picture that fails to decode is not tried again until its file
  // changes.
  entry.modified = modified;
  entry.size = size;
  unsigned int& texture = entry.texture;
  if (!readable) return texture;
  Picture picture;
  std::string error;
  if (!ReadPicture(path, static_cast<size_t>(kMaxFileBytes), kBudgetPixels, &picture, &error)) {
    // Once per file: the entry remembers the file until it changes.
    std::fprintf(stderr, "Karvel: thumbnail \"%s\" not shown: %s\n", path.c_str(), error.c_str());
    return texture;
  }
  texture = MakePictureTexture(picture.width, picture.height, true, picture.rgba.data());
  return texture;
}

void ThumbnailTextures::Clear() {
  for (auto& entry : textures) {
    if (entry.second.texture != 0) glDeleteTextures(1, &entry.second.texture);
  }
  textures.clear();
}
