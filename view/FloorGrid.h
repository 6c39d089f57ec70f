// The faint grid on the floor: its lines as plain geometry (testable without a window) and
// their drawing. The caller decides when it shows (the window, not exports).
#pragma once

#include <vector>

#include "view/V3D.h"

struct FloorGridLine {
  V3D from, to;
};

// The lines every spacing across the square of half side half centred on the origin, in the
// plane z = height: as many along x as along y, both ends of each on the square's border.
std::vector<FloorGridLine> FloorGridLines(float half, float spacing, float height);

// Draws lines in a light grey, blended and depth-tested, without lighting or texturing; the
// enables and the colour are put back. Needs the GL context current and the camera applied.
void DrawFloorGrid(const std::vector<FloorGridLine>& lines);
