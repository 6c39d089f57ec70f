// Compares a rendered PNG with its reference PNG for the end-to-end tests. Exit 0 when the
// fraction of differing pixels is at most the threshold, 1 when above (the difference picture
// is then written when asked for), 2 when a file cannot be read or the sizes differ.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Png.h"
#include "tools/lib/ImageCompare.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: image_compare ACTUAL.png REFERENCE.png THRESHOLD [DIFF.png] [--level N]\n"
               "  a pixel differs when its largest channel difference exceeds the level\n"
               "  (default %d of 255); fails when the fraction of differing pixels exceeds\n"
               "  THRESHOLD (0 to 1).\n",
               kPixelLevel);
  return 2;
}

bool Read(const char* path, RgbImage* image) {
  return ReadPng(path, &image->width, &image->height, &image->rgb);
}
}  // namespace

int main(int argc, char** argv) {
  const char* paths[4] = {nullptr, nullptr, nullptr, nullptr};
  int count = 0;
  int level = kPixelLevel;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (count < 4) {
      paths[count++] = argv[i];
    } else {
      return Usage();
    }
  }
  if (count < 3) return Usage();
  char* end = nullptr;
  double threshold = std::strtod(paths[2], &end);
  if (*end != '\0' || threshold < 0.0 || threshold > 1.0) return Usage();

  RgbImage actual, reference;
  if (!Read(paths[0], &actual) || !Read(paths[1], &reference)) return 2;
  RgbImage diff;
  ImageDifference result = CompareImages(actual, reference, level, &diff);
  if (!result.sameSize) {
    std::printf("image is %dx%d, reference %dx%d\n", actual.width, actual.height,
                reference.width, reference.height);
    return 2;
  }
  bool pass = result.fraction <= threshold;
  std::printf("%ld of %ld pixels differ by more than %d (fraction %.6f, threshold %g); largest "
              "channel difference %d: %s\n",
              result.differing, result.pixels, level, result.fraction, threshold,
              result.largest, pass ? "match" : "MISMATCH");
  if (!pass && paths[3]) {
    if (!WritePng(paths[3], diff.width, diff.height, diff.rgb.data(), false)) return 2;
    std::printf("difference picture (red = differing): %s\n", paths[3]);
  }
  return pass ? 0 : 1;
}
