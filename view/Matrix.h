// Column-major 4x4 float matrices as glLoadMatrixf takes them: element 4*j+i is row i of
// column j, the translation is in elements 12..14. In a product A*B, B is applied first.
#pragma once

#include "view/V3D.h"

void MatrixIdentity(float* m);
void MatrixCopy(const float* from, float* to);
void MatrixTranslation(V3D t, float* m);
// out = a * b; out may alias a or b.
void MatrixMultiply(const float* a, const float* b, float* out);
V3D TransformPoint(const float* m, V3D p);
V3D TransformDirection(const float* m, V3D d);
bool MatrixEqual(const float* a, const float* b);
// The translation (elements 12..14): a node's pivot in its world matrix.
V3D Translation(const float* m);
// m with its translation cleared: the rotation (and scale) part alone. out may alias m.
void MatrixRotationPart(const float* m, float* out);
// world's rotation turned by rotation (whose translation must be zero), the result's
// translation set to pivot: a turn of a node about its pivot when pivot is world's.
void RotateAboutPivot(const float* rotation, const float* world, V3D pivot, float* out);
// The upper-left 3x3 of local set so that, under a parent whose inverse world matrix is
// parentInverse (null: no parent, the identity), the node takes world's rotation; local's
// translation and bottom row stay.
void SetLocalRotation(const float* parentInverse, const float* world, float* local);
// Determinant of the linear part (upper-left 3x3): negative for a mirroring.
float MatrixLinearDeterminant(const float* m);
// Affine inverse by cofactors of the linear part A (upper-left 3x3): linear part A^-1,
// translation -A^-1 * t, bottom row 0, 0, 0, 1. When |det A| < 0.001 the matrix counts as
// singular: returns false and leaves out untouched. out may alias m.
bool MatrixAffineInverse(const float* m, float* out);
