// The export size limit: the driver's offscreen limits capped by Karvel's own.
#include "export/ExportSize.h"

#include <algorithm>

#include "platform/GL.h"

// Finds the largest side an export may have and words the refusal for a size beyond it; the limits
// start at 0, so a failed query leads ExportSizeProblem to refuse every size.
int LargestExportSide() {
  GLint renderbuffer = 0;
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({kMaxExportSide, static_cast<int>(renderbuffer), static_cast<int>(viewport[0]),
                   static_cast<int>(viewport[1])});
}

std::string ExportSizeProblem(int width, int height, int largestSide) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < 1 || height < 1) return "the export size " + size + " has no pixels";
  // A side equal to the limit passes: with 8192, 8192 x 1 gives "" and 8193 x 1 the message.
  if (width <= largestSide && height <= largestSide) return "";
  return "the export size " + size + " is beyond the limit of " + std::to_string(largestSide) +
         " pixels on a side";
}
