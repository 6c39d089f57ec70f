// Makes a named pose's thumbnail from a picture of the view (an F12 image), as the program
// does when it saves a named pose: for the bundled library, whose poses are written by
// make_poses and drawn by the program itself (scripts/make_pose_pictures.sh).
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/PoseThumbnail.h"
#include "platform/Png.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: make_thumbnail VIEW.png THUMBNAIL.png\n");
    return argc == 2 ? 0 : 2;
  }
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  if (!ReadPng(argv[1], &width, &height, &rgb)) return 1;
  // The view is read top row first; the thumbnail wants GL's order.
  std::vector<unsigned char> bottomUp(rgb.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&bottomUp[(height - 1 - y) * row], &rgb[y * row], row);
  }
  const Thumbnail thumbnail = ThumbnailOfView(bottomUp.data(), width, height);
  return WritePng(argv[2], thumbnail.width, thumbnail.height, thumbnail.rgb.data(), false) ? 0 : 1;
}
