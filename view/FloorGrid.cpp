// The floor grid's lines and their one drawing call.
#include "view/FloorGrid.h"

#include <cmath>

#include "platform/GL.h"
#include "platform/GlStateScope.h"

std::vector<FloorGridLine> FloorGridLines(float half, float spacing, float height) {
  std::vector<FloorGridLine> lines;
  // The negated comparisons also turn away NaN, which would fail a plain "<= 0" test.
  if (!(spacing > 0.0f) || !(half > 0.0f) || !std::isfinite(height)) return lines;
  // Lines sit at whole multiples of spacing, so one pair always crosses at the origin. With half 1
  // and spacing 0.3, count is 3: 7 positions from -0.9 to 0.9, 14 lines, none along the border
  // itself.
  const int count = static_cast<int>(std::floor(half / spacing));
  for (int i = -count; i <= count; ++i) {
    const float at = static_cast<float>(i) * spacing;
    lines.push_back({{at, -half, height}, {at, half, height}});
    lines.push_back({{-half, at, height}, {half, at, height}});
  }
  return lines;
}

void DrawFloorGrid(const std::vector<FloorGridLine>& lines) {
  GlStateScope kept(kGlEnables);
  // Read before glBegin, since OpenGL allows no queries between glBegin and glEnd.
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(0.45f, 0.45f, 0.45f, 0.35f);
  glBegin(GL_LINES);
  for (const FloorGridLine& line : lines) {
    glVertex3f(line.from.x, line.from.y, line.from.z);
    glVertex3f(line.to.x, line.to.y, line.to.z);
  }
  glEnd();
  glColor4fv(colour);
}
