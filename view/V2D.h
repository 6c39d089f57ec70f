// A point in normalised device coordinates of the client area, as the camera maps it to rays.
#pragma once

// x -1..1 left to right, y 1..-1 top to bottom.
struct V2D {
  float x, y;
};
