// The figure's depth seen from the camera, one value per pixel: built from the depth buffer of
// a pass that drew the figure alone, and written as the depth pictures: 8-bit for image
// generators, 16-bit for finer work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DepthImage {
  int width = 0;
  int height = 0;
  // Distance along the view direction from the eye, top row first; +infinity where no part
  // of the figure covers the pixel.
  std::vector<float> eyeDepth;

  // Whether (x, y) lies inside the image and a part covers it.
  bool Covered(int x, int y) const;
  float At(int x, int y) const { return eyeDepth[static_cast<size_t>(y) * width + x]; }
};

// Window depth values (0..1, bottom row first, as glReadPixels gives them) of a pass drawn
// with near and far planes zNear and zFar; 1 is the cleared background.
DepthImage DepthFromBuffer(const std::vector<float>& buffer, int width, int height, float zNear,
                           float zFar, bool orthographic);
// Grey values, top row first: the nearest covered pixel 65535, the farthest 0, uncovered 0.
// One covered depth only gives 65535 wherever it covers.
std::vector<uint16_t> DepthGrey16(const DepthImage& depth);
// Grey values as image generators take depth, near bright: the nearest covered pixel 255, the
// farthest 1, so that it stands out from the uncovered background's 0. One covered depth
// only gives 255 wherever it covers.
std::vector<uint8_t> DepthGrey8(const DepthImage& depth);
