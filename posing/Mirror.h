// Mirroring a pose across the figure's plane of symmetry: the plane's normal found from the
// rest pivots of left and right counterparts, and a node's rotation relative to its parent
// reflected into its counterpart's.
#pragma once

#include <utility>
#include <vector>

#include "view/V3D.h"

// The figure's left-right axis: the mean direction from each right pivot to its left
// counterpart's, snapped onto a coordinate axis when it lies within 1e-4 of one. The world
// Y axis (the right of the program's first view) when there are no pairs or they coincide.
V3D SymmetryNormal(const std::vector<std::pair<V3D, V3D>>& leftRightPivots);

// The counterpart's local matrix: the rotation part of source conjugated by the reflection
// across the plane with unit normal normal (so the result is again a rotation), with the
// translation of target, which keeps the counterpart attached where it is. result may be source or target.
void MirroredLocal(const float* source, V3D normal, const float* target, float* result);

// p reflected across the plane through point with unit normal normal.
V3D ReflectPoint(V3D p, V3D point, V3D normal);
