// The analytic two-bone solution (law of cosines) on world matrices: an upper node, a middle
// node below it and the pivot of the end node below that. Applying the result to the tree, and
// choosing which nodes form the chain, is the caller's.
#pragma once

#include "view/V3D.h"

struct TwoBoneSolution {
  float upper[16];   // the upper node's new world matrix; its pivot stays
  float middle[16];  // the middle node's, its pivot carried by the upper node's turn
  V3D end;           // where the end pivot lies now
  bool reached;      // the target lay within reach: end is the target
};

// Turns the chain so that the end pivot reaches target, keeping the side of the line from the
// upper pivot to the target on which the middle pivot lies (the bend plane turns with the
// target as little as it can). A straight chain bends toward restBend (a world direction; a
// zero or parallel one gives some perpendicular); with alwaysTowardBend so does one bent to
// the other side of that line (the side its joint limits allow wins). Out of reach the chain points straight at
// the target; nearer than the two bones can fold, it folds fully toward it. False, out
// untouched, when a bone has no length, the target lies on the upper pivot or an input is not
// finite.
bool SolveTwoBone(const float* upperWorld, const float* middleWorld, V3D endPivot, V3D target,
                  V3D restBend, TwoBoneSolution* out, bool alwaysTowardBend = false);

// The 4x4 rotation (no translation) by angle radians about the unit vector axis, counter-
// clockwise when the axis points at the viewer.
void AxisRotation(V3D axis, float angle, float* m);
// Some unit vector perpendicular to the unit vector a.
V3D Perpendicular(V3D a);
// The 4x4 rotation (no translation) that takes unit vector from to unit vector to by the
// smallest turn; about some perpendicular when they point apart.
void RotationBetween(V3D from, V3D to, float* m);
// The rotation that takes the orthonormal frame (x0, y0) to (x1, y1): x0 to x1, y0 to y1.
void RotationBetweenFrames(V3D x0, V3D y0, V3D x1, V3D y1, float* m);
