// The six axis names, and the turn from the rows of the new frame.
#include "model/FigureAxes.h"

#include <cstring>

#include "view/Matrix.h"

namespace {
// Where the reading turn puts a file direction: file (x, y, z) is figure (x, -z, y).
V3D AsRead(V3D file) { return {file.x, -file.z, file.y}; }
}  // namespace

bool ParseFileAxis(const char* text, V3D* axis) {
  if (!text) return false;
  float sign = 1.0f;
  if (text[0] == '-') {
    sign = -1.0f;
    ++text;
  }
  if (text[0] == '\0' || text[1] != '\0') return false;
  switch (text[0]) {
    case 'x': case 'X': *axis = kAxisX * sign; return true;
    case 'y': case 'Y': *axis = kAxisY * sign; return true;
    case 'z': case 'Z': *axis = kAxisZ * sign; return true;
    default: return false;
  }
}

const char* FileAxisName(V3D axis) {
  if (axis.x != 0.0f) return axis.x > 0.0f ? "x" : "-x";
  if (axis.y != 0.0f) return axis.y > 0.0f ? "y" : "-y";
  return axis.z > 0.0f ? "z" : "-z";
}

V3D DefaultFront(V3D up) { return up.x != 0.0f ? kAxisZ : kAxisX; }

void FigureTurn(V3D up, V3D front, float turn[16]) {
  // The rows of the turn are the read axes that become x, y and z: front, up x front, up.
  const V3D x = AsRead(front);
  const V3D z = AsRead(up);
  const V3D y = Cross(z, x);
  MatrixIdentity(turn);
  const V3D rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    turn[r] = rows[r].x;
    turn[4 + r] = rows[r].y;
    turn[8 + r] = rows[r].z;
  }
}
