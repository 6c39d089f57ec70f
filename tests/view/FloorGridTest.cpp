// The floor grid's lines: one every spacing each way across the square, in the floor's plane.
#include <gtest/gtest.h>

#include <cmath>

#include "view/FloorGrid.h"

namespace {

TEST(FloorGrid, LinesCrossTheSquareEverySpacingInTheFloorsPlane) {
  struct Row {
    const char* name;
    float half, spacing, height;
    size_t lines;
  };
  const Row rows[] = {
      {"unit spacing", 20.0f, 1.0f, 0.0f, 82},
      {"spacing that does not divide", 5.0f, 2.0f, -1.5f, 10},
      {"no spacing", 5.0f, 0.0f, 0.0f, 0},
      {"height not a number", 5.0f, 1.0f, NAN, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<FloorGridLine> lines = FloorGridLines(row.half, row.spacing, row.height);
    ASSERT_EQ(lines.size(), row.lines);
    for (const FloorGridLine& line : lines) {
      EXPECT_EQ(line.from.z, row.height);
      EXPECT_EQ(line.to.z, row.height);
      // Along one axis, from border to border, at a multiple of the spacing on the other.
      const bool alongY = line.from.x == line.to.x;
      const float across = alongY ? line.from.x : line.from.y;
      EXPECT_FLOAT_EQ(std::fabs(alongY ? line.to.y - line.from.y : line.to.x - line.from.x),
                      2.0f * row.half);
      EXPECT_NEAR(std::remainder(across, row.spacing), 0.0f, 1e-5f);
      EXPECT_LE(std::fabs(across), row.half);
    }
  }
}

}  // namespace
