// The rotation rings of the selected part as geometry: their circles in world space, which
// ring a mouse point is on (against the projected circle, within a few pixels), and the turn
// a drag along a ring makes. Drawing them is RingDrawing's; the pose step applies the turn.
#pragma once

#include <array>

#include "view/Camera.h"
#include "view/V2D.h"
#include "view/V3D.h"

// Which frame the three axis rings follow: off (no rings), the part's own axes or the view's.
enum class RingAxes { kOff, kLocal, kView };

// A circle about centre in the plane normal to the unit axis; turning along it turns about
// axis.
struct Ring {
  V3D centre = kZero;
  V3D axis = kAxisZ;
  float radius = 0.0f;
};

// X, Y, Z, then the outer ring that turns about the view direction.
constexpr int kRingCount = 4;
constexpr int kScreenRing = 3;
constexpr int kNoRing = -1;
// The axis rings' radius and the outer ring's on screen, and how near the mouse must come.
constexpr float kRingPixels = 60.0f;
constexpr float kScreenRingPixels = 72.0f;
constexpr float kRingHitPixels = 5.0f;

using Rings = std::array<Ring, kRingCount>;

// The point p in normalised device coordinates of camera's last view; false when p is not in
// front of a perspective eye.
bool ProjectToNdc(const Camera& camera, V3D p, V2D* ndc);

// The rings about world's pivot, sized to kRingPixels (kScreenRingPixels) on a client area
// clientHeight pixels high: the axis rings about world's own axes (kLocal, normalised) or the
// view's right, up and backward axes (kView); the outer one about the view direction.
Rings RingsAbout(const float* world, const Camera& camera, int clientHeight, RingAxes axes);

// The points of ring at kRingSegments even steps, the first point again at the end.
constexpr int kRingSegments = 64;
std::array<V3D, kRingSegments + 1> RingPoints(const Ring& ring);

// The ring whose projected circle passes within kRingHitPixels of mouse (ndc) on a client
// area of width x height pixels, the nearest when several do; kNoRing when none does.
int HitRing(const Rings& rings, const Camera& camera, V2D mouse, int width, int height);

// The angle in radians, right-handed about ring.axis, that a drag along ring from previous to
// mouse (ndc) sweeps: measured in the ring's plane where the view sees it well, else about
// the ring's centre on screen. False when it cannot be told (a ray misses, a point is behind
// the eye, the mouse on the centre).
bool RingDragAngle(const Ring& ring, const Camera& camera, V2D previous, V2D mouse,
                   float* angle);

// world turned by angle (radians, right-handed) about the unit axis through its pivot.
void WorldTurnedAboutPivot(const float* world, V3D axis, float angle, float* result);
