// The bundled wooden mannequin as plain data (parts, tree, chain ends) and its OBJ and figure
// file texts; the program's own loader reads what this writes, nothing here depends on it.
#pragma once

#include <string>
#include <vector>

#include "ik/JointLimits.h"
#include "tools/lib/MannequinBodyType.h"
#include "view/V3D.h"

// One OBJ object: a closed convex surface, counter-clockwise seen from outside, in the OBJ's
// Y-up frame, where the figure faces +x and its left side is toward -z. `triangles` holds three indices into `positions` (and `normals`) per triangle.
struct MannequinPart {
  std::string name;
  bool collision = true;
  std::vector<V3D> positions;
  std::vector<V3D> normals;
  std::vector<unsigned> triangles;
};

// A named point on a node (a joint's centre, an eye, a fingertip), in the same frame as the
// parts' positions; written as the node's keypoint elements.
struct MannequinKeypoint {
  std::string name;
  V3D position;
};

// One posable node. `parts` indexes Mannequin::parts, the centre member (the joint ball of a
// group, the part itself of the root model) first. `pivot` is where the node turns; chain
// ends have `hasEnd` and `end`, the point the figure file's direction must lead to: just
// beyond the part's tip, clear of the program's end marker sphere.
struct MannequinNode {
  std::string name;
  int parent = -1;
  std::vector<int> parts;
  V3D pivot = kZero;
  bool hasEnd = false;
  V3D end = kZero;
  // The anatomical range of the node's turn, in the program's frame (x forward, y the
  // figure's left, z up); written as the node's limits element. The root has none.
  JointLimits limits;
  std::vector<MannequinKeypoint> keypoints;
};

struct Mannequin {
  std::vector<MannequinPart> parts;
  std::vector<MannequinNode> nodes;  // parents before children, children in figure order
};

struct MannequinOptions {
  // The palms and fingers, the nose and brow, the chest's and the pelvis's front shapes.
  // Without them, the 17-node mannequin as it was before it had hands (a mitten each, an egg
  // for a head), for comparison in the benchmarks.
  bool hands = true;
  // The proportions; every type has the adult's nodes and limits.
  BodyType type = BodyType::kAdult;
};

Mannequin BuildMannequin(const MannequinOptions& options = {});

// The ranges of one joint of the figure's left side (degrees, X-Y-Z Euler about the parent's
// rest axes); the right side's are their mirror image (x and z negated).
struct MannequinJointRange {
  const char* node;  // the node's part name without its side ending
  float x[2], y[2], z[2];
};
// The table BuildMannequin uses, one row per joint.
const std::vector<MannequinJointRange>& MannequinJointRanges();

// "o", "v", "vn" and "f a//a b//b c//c" lines, numbers in fixed "%.6g" form.
std::string MannequinObjText(const Mannequin& mannequin);
// The figure file; `objSource` is written as the root's "source".
std::string MannequinXmlText(const Mannequin& mannequin, const std::string& objSource);

// The file's direction (x, y, z) that the loader turns into the unit vector from `end` to
// `pivot` times their distance: the loader stores the file's (x, y, z) as (x, z, -y) in the
// Z-up world, where an OBJ point (x, y, z) lands at (x, -z, y).
V3D MannequinDirectionAttributes(V3D pivot, V3D end);

// Writes the type's OBJ and figure files (BodyTypeObjFile, BodyTypeFigureFile) into `folder`;
// false (with a line on standard error) when a file cannot be written.
bool WriteMannequin(const std::string& folder, const MannequinOptions& options = {});
