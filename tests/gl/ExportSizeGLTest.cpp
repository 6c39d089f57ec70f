// The export size limit on the headless driver: the driver's offscreen limit, capped by
// Karvel's own, and a target of that size can be made.
#include <gtest/gtest.h>

#include "export/ExportFramebuffer.h"
#include "export/ExportSize.h"
#include "support/GLTestWindow.h"

using ExportSizeGL = GLTestWindow<64, 64>;

TEST_F(ExportSizeGL, TheLargestSideIsOneTheDriverDraws) {
  const int largest = LargestExportSide();
  EXPECT_GE(largest, 1);
  EXPECT_LE(largest, kMaxExportSide);
  // A strip along the longest side (a small target in memory): the driver makes it.
  ExportFramebuffer strip;
  EXPECT_TRUE(strip.Create(largest, 1, 0));
  EXPECT_TRUE(ExportSizeProblem(largest, 1, largest).empty());
}
