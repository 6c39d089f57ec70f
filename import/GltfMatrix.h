// The double-precision matrices of glTF nodes (column-major, as glTF stores them) and the
// turn from glTF's frame (Y up, front +Z) to the figure's (Z up, front +x). Pure functions.
#pragma once

#include <array>

#include "view/V3D.h"

namespace tinygltf {
class Node;
}

using Matrix4 = std::array<double, 16>;

Matrix4 Identity();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// The node's transform relative to its parent: its matrix, or translation * rotation * scale
// (a rotation that is not a unit quaternion is normalised; a zero one is none).
Matrix4 NodeMatrix(const tinygltf::Node& node);
// The determinant of the linear part.
double Determinant3(const Matrix4& m);
// The translation of m's inverse: for an inverse bind matrix, the joint's bind position.
// False when m's linear part is singular or not finite.
bool InverseTranslation(const Matrix4& m, double out[3]);
// A glTF point or direction in the figure's frame.
V3D ToFigure(double x, double y, double z);
// p under m, in the figure's frame.
V3D TransformPoint(const Matrix4& m, const float* p);
// The normal n under m (the inverse transpose of its linear part), unit length, in the
// figure's frame; sign is the sign of m's determinant.
V3D TransformNormal(const Matrix4& m, const float* n, double sign);
