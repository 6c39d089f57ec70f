// The 3-component float vector shared by every geometric part of the program.
#pragma once

#include <cmath>

// Gives three floats the usual vector arithmetic, passed by value and worked out coordinate by
// coordinate. The compound assignments go through the binary operators, and Length and Normalize
// build on Dot, so a change to a basic operation carries over to them.
struct V3D {
  float x, y, z;
};

inline V3D operator+(V3D a, V3D b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3D operator-(V3D a, V3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3D operator-(V3D a) { return {-a.x, -a.y, -a.z}; }
inline V3D operator*(V3D a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3D operator*(float s, V3D a) { return {a.x * s, a.y * s, a.z * s}; }
inline V3D operator/(V3D a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline V3D& operator+=(V3D& a, V3D b) { return a = a + b; }
inline V3D& operator-=(V3D& a, V3D b) { return a = a - b; }
inline V3D& operator*=(V3D& a, float s) { return a = a * s; }
// Exact comparison: 0.0 equals -0.0, and a vector holding a NaN differs even from itself.
// ApproxEqual is the one with a tolerance.
inline bool operator==(V3D a, V3D b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(V3D a, V3D b) { return !(a == b); }

inline float Dot(V3D a, V3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: Cross(kAxisX, kAxisY) is kAxisZ, and swapped it is
// -kAxisZ.
inline V3D Cross(V3D a, V3D b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(V3D a) { return std::sqrt(Dot(a, a)); }
// A zero vector is not guarded against: its normalisation is not finite.
inline V3D Normalize(V3D a) { return a / Length(a); }
inline bool IsFinite(V3D a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
// Positions and normals compare with this tolerance per coordinate.
constexpr float kCompareTolerance = 0.001f;
// Tests a box, not a distance: an offset of 0.0009 on all three axes passes, though its length is
// about 0.0016. A NaN coordinate makes the result false.
inline bool ApproxEqual(V3D a, V3D b, float tolerance = kCompareTolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

constexpr V3D kZero = {0.0f, 0.0f, 0.0f};
constexpr V3D kAxisX = {1.0f, 0.0f, 0.0f};
constexpr V3D kAxisY = {0.0f, 1.0f, 0.0f};
constexpr V3D kAxisZ = {0.0f, 0.0f, 1.0f};
