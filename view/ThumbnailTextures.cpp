// Thumbnail PNG files into GL textures.
#include "view/ThumbnailTextures.h"

#include <sys/stat.h>

#include <vector>

#include "platform/GL.h"
#include "platform/Png.h"
#include "view/Texture.h"

unsigned int ThumbnailTextures::Texture(const std::string& path) {
  struct stat info;
  const bool readable =
      stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes;
  const long long modified =
      readable ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1;
  const long long size = readable ? static_cast<long long>(info.st_size) : -1;
  Entry& entry = textures[path];
  if (entry.modified == modified && entry.size == size) return entry.texture;
  if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
  entry = Entry();
  entry.modified = modified;
  entry.size = size;
  unsigned int& texture = entry.texture;
  if (!readable) return texture;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  if (!ReadPng(path.c_str(), &width, &height, &rgb) || width <= 0 || height <= 0) return texture;
  texture = MakePictureTexture(width, height, false, rgb.data());
  return texture;
}

void ThumbnailTextures::Clear() {
  for (auto& entry : textures) {
    if (entry.second.texture != 0) glDeleteTextures(1, &entry.second.texture);
  }
  textures.clear();
}
