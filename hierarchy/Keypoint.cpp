/*
 * Turns the attributes of one keypoint element into a name and a position, and later carries a
 * stored point through its node's world matrix. Parsing checks the name and all three coordinates
 * before it writes either result, so a refused element changes only the error text.
 */
#include "hierarchy/Keypoint.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "figure/Branch.h"
#include "view/Matrix.h"

namespace {
// The whole text is one finite number (surrounding spaces allowed).
bool ParseCoordinate(const char* text, float* value) {
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  const double parsed = std::strtod(text, &end);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || !std::isfinite(parsed)) return false;
  *value = static_cast<float>(parsed);
  // A double such as 1e300 passes the test above but does not fit a float, so the narrowed value
  // is tested too.
  return std::isfinite(*value);
}
}  // namespace

bool ParseKeypoint(const char** attributes, std::string* name, V3D* point, std::string* error) {
  const char* nameText = nullptr;
  const char* coordinates[3] = {nullptr, nullptr, nullptr};
  // Expat's array alternates names and values and ends with a null name.
  for (const char** a = attributes; a[0]; a += 2) {
    if (std::strcmp(a[0], "name") == 0) {
      nameText = a[1];
    } else if (a[0][0] >= 'x' && a[0][0] <= 'z' && a[0][1] == '\0') {
      // The letter gives the slot: "y" is 'y' - 'x' = 1.
      coordinates[a[0][0] - 'x'] = a[1];
    }
  }
  if (!nameText || !nameText[0]) {
    *error = "keypoint without name";
    return false;
  }
  float v[3];
  for (int axis = 0; axis < 3; ++axis) {
    const char axisName[2] = {static_cast<char>('x' + axis), '\0'};
    if (!coordinates[axis]) {
      *error = std::string("keypoint \"") + nameText + "\" has no " + axisName;
      return false;
    }
    if (!ParseCoordinate(coordinates[axis], &v[axis])) {
      *error = std::string("keypoint \"") + nameText + "\" " + axisName + "=\"" +
               coordinates[axis] + "\" is not a finite number";
      return false;
    }
  }
  *name = nameText;
  *point = {v[0], v[1], v[2]};
  return true;
}

FigureKeypoint PosedKeypoint(const NodeKeypoint& point) {
  FigureKeypoint posed;
  posed.name = point.name;
  posed.node = point.node;
  const float* world = point.node ? point.node->GetMatrix() : nullptr;
  posed.world = world ? TransformPoint(world, point.local) : point.local;
  return posed;
}
