// Named points on the figure's nodes (a figure file's keypoint elements): where a pose's
// joints, eyes or fingertips are, for exporting what a pose detector would report.
#pragma once

#include <string>

#include "view/V3D.h"

class Branch;

// A key point as the figure holds it: in its node's frame, so it moves rigidly with the node.
struct NodeKeypoint {
  std::string name;
  Branch* node = nullptr;  // not owned
  V3D local = kZero;
};

// A key point where the current pose puts it, in the world frame the parts are drawn in.
struct FigureKeypoint {
  std::string name;
  const Branch* node = nullptr;  // not owned
  V3D world = kZero;
};

// Reads the "name", "x", "y", "z" attributes of a keypoint element from Expat's name/value
// array: *point gets the file's coordinates as given (the OBJ frame). False with *error when
// the name is missing or empty or a coordinate is missing or not a finite number; other
// attributes are ignored.
bool ParseKeypoint(const char** attributes, std::string* name, V3D* point, std::string* error);

// The node's world matrix applied to the point's local position; the node's matrices must be
// up to date. A node without a matrix leaves the point where its local position says.
FigureKeypoint PosedKeypoint(const NodeKeypoint& point);
