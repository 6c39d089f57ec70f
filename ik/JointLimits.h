// Joint limits: ranges of a node's turn relative to its rest pose, as X-Y-Z Euler angles about
// its parent's rest axes, read from a figure file's limits element; the decomposition into those
// angles and the clamp back into the ranges. Which nodes have limits is the pose tool's matter.
#pragma once

#include <string>

#include "figure/JointLimits.h"

// Reads the "x", "y", "z" attributes ("MIN MAX", degrees) of a limits element from Expat's
// name/value array. False with *error for a range that is not two finite numbers, MIN above
// MAX, beyond +-180, or one that leaves out the rest pose (0); other attributes are ignored.
bool ParseLimits(const char** attributes, JointLimits* limits, std::string* error);

// The Euler angles (degrees, x and z in (-180, 180], y in [-90, 90]) of the rotation part of
// the column-major matrix m, so that EulerRotation of them gives m back. At y = +-90 the
// turn about Z is put into x, z is 0.
void EulerAngles(const float* m, float angles[3]);
// Rz(z) Ry(y) Rx(x) as a column-major 4x4 matrix without translation.
void EulerRotation(const float angles[3], float* m);

// local clamped to limits relative to restLocal (both column-major, rotations with a
// translation): writes the clamped matrix (the translation of local kept) to out and returns
// true when local lay outside; returns false and leaves out untouched when it lay within.
// Of the two Euler triples of a turn, the one nearer to the ranges is clamped, so a hinge
// may bend beyond 90 degrees. out may be local.
bool ClampToLimits(const float* local, const float* restLocal, const JointLimits& limits,
                   float* out);
