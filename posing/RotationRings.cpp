// Rotation rings: circles about the selected part's pivot, their hit test on screen and the
// angle a drag along one sweeps.
#include "posing/RotationRings.h"

#include <cmath>

#include "mesh/Plane.h"
#include "posing/Posing.h"
#include "view/Matrix.h"

namespace {
constexpr float kPi = 3.14159265f;
// Below this cosine between the ring's axis and the view the ring's plane is seen too nearly
// edge-on for the points under the mouse to tell the angle: the drag then turns the ring's
// near side along with the mouse.
constexpr float kFacingCosine = 0.3f;

// Any unit vector normal to the unit axis.
V3D NormalTo(V3D axis) {
  const V3D reference = std::fabs(axis.z) < 0.9f ? kAxisZ : kAxisX;
  return Normalize(Cross(axis, reference));
}

// The depth that scales world lengths at p to the screen: along the view when perspective,
// the view's distance when orthographic (where every depth shows the same size).
float ScreenDepth(const Camera& camera, V3D p) {
  return camera.orthographic ? camera.distance : Dot(p - camera.eye, camera.forward);
}

// ndc with x scaled by the aspect, so that both axes count the same pixels.
V2D Square(const Camera& camera, V2D ndc) { return {ndc.x * camera.aspect, ndc.y}; }

float WrapAngle(float angle) {
  if (angle > kPi) angle -= 2.0f * kPi;
  if (angle < -kPi) angle += 2.0f * kPi;
  return angle;
}

// The ray through ndc meets the ring's plane at *hit.
bool OnPlane(const Ring& ring, const Camera& camera, V2D ndc, V3D* hit) {
  Plane plane;
  plane.normal = ring.axis;
  plane.distance = Dot(ring.axis, ring.centre);
  V3D origin, direction;
  camera.PickRay(ndc, origin, direction);
  return plane.IntersectLine(origin, direction, *hit) && IsFinite(*hit);
}

float DistanceToSegment(V2D p, V2D a, V2D b) {
  const float abx = b.x - a.x, aby = b.y - a.y;
  const float length2 = abx * abx + aby * aby;
  float t = length2 > 0.0f ? ((p.x - a.x) * abx + (p.y - a.y) * aby) / length2 : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const float dx = p.x - (a.x + t * abx), dy = p.y - (a.y + t * aby);
  return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

bool ProjectToNdc(const Camera& camera, V3D p, V2D* ndc) {
  const V3D d = p - camera.eye;
  const float depth = ScreenDepth(camera, p);
  if (!(depth > 0.0f) || !std::isfinite(depth)) return false;
  *ndc = {Dot(d, camera.right) * camera.xScale / depth, Dot(d, camera.up) * camera.yScale / depth};
  return std::isfinite(ndc->x) && std::isfinite(ndc->y);
}

Rings RingsAbout(const float* world, const Camera& camera, int clientHeight, RingAxes axes) {
  const V3D pivot = Translation(world);
  const float depth = ScreenDepth(camera, pivot);
  // A length of one pixel at the pivot: half the view's height is 1 / yScale at depth 1.
  const float pixel = clientHeight > 0 ? 2.0f * depth / (camera.yScale * clientHeight) : 0.0f;
  Rings rings;
  const V3D back = -camera.forward;
  const V3D axes3[3] = {
      axes == RingAxes::kView ? camera.right : Normalize(TransformDirection(world, kAxisX)),
      axes == RingAxes::kView ? camera.up : Normalize(TransformDirection(world, kAxisY)),
      axes == RingAxes::kView ? back : Normalize(TransformDirection(world, kAxisZ))};
  for (int i = 0; i < 3; ++i) rings[i] = {pivot, axes3[i], kRingPixels * pixel};
  rings[kScreenRing] = {pivot, back, kScreenRingPixels * pixel};
  return rings;
}

std::array<V3D, kRingSegments + 1> RingPoints(const Ring& ring) {
  const V3D e1 = NormalTo(ring.axis);
  const V3D e2 = Cross(ring.axis, e1);
  std::array<V3D, kRingSegments + 1> points;
  for (int i = 0; i <= kRingSegments; ++i) {
    const float u = 2.0f * kPi * static_cast<float>(i % kRingSegments) / kRingSegments;
    points[i] = ring.centre + ring.radius * (std::cos(u) * e1 + std::sin(u) * e2);
  }
  return points;
}

int HitRing(const Rings& rings, const Camera& camera, V2D mouse, int width, int height) {
  if (width <= 0 || height <= 0) return kNoRing;
  auto pixels = [&](V2D ndc) {
    return V2D{(ndc.x + 1.0f) * 0.5f * width, (1.0f - ndc.y) * 0.5f * height};
  };
  const V2D at = pixels(mouse);
  int best = kNoRing;
  float bestDistance = kRingHitPixels;
  for (int r = 0; r < kRingCount; ++r) {
    if (!(rings[r].radius > 0.0f) || !IsFinite(rings[r].axis)) continue;
    const auto points = RingPoints(rings[r]);
    V2D previous{};
    bool hasPrevious = false;
    for (const V3D& point : points) {
      V2D ndc;
      const bool seen = ProjectToNdc(camera, point, &ndc);
      const V2D here = pixels(ndc);
      if (seen && hasPrevious) {
        const float distance = DistanceToSegment(at, previous, here);
        if (distance <= bestDistance) {
          bestDistance = distance;
          best = r;
        }
      }
      previous = here;
      hasPrevious = seen;
    }
  }
  return best;
}

bool RingDragAngle(const Ring& ring, const Camera& camera, V2D previous, V2D mouse,
                   float* angle) {
  if (!IsFinite(ring.axis) || !(ring.radius > 0.0f)) return false;
  if (std::fabs(Dot(ring.axis, camera.forward)) >= kFacingCosine) {
    V3D x1, x2;
    if (!OnPlane(ring, camera, previous, &x1) || !OnPlane(ring, camera, mouse, &x2)) return false;
    const V3D a = x1 - ring.centre, b = x2 - ring.centre;
    if (!(Length(a) > 0.0f) || !(Length(b) > 0.0f)) return false;
    const float turned = std::atan2(Dot(Cross(a, b), ring.axis), Dot(a, b));
    if (!std::isfinite(turned)) return false;
    *angle = WrapAngle(turned);
    return true;
  }
  // Nearly edge-on: the mouse's travel along the way the ring's near side moves when it turns,
  // over the ring's radius on screen.
  V3D towardEye = -camera.forward - Dot(-camera.forward, ring.axis) * ring.axis;
  towardEye = Normalize(towardEye);
  const V3D tangent = Cross(ring.axis, towardEye);
  const float depth = ScreenDepth(camera, ring.centre);
  if (!(depth > 0.0f) || !IsFinite(tangent)) return false;
  const float radius = ring.radius * camera.yScale / depth;
  const V2D along{Dot(tangent, camera.right), Dot(tangent, camera.up)};
  const V2D from = Square(camera, previous), to = Square(camera, mouse);
  const float travel = (to.x - from.x) * along.x + (to.y - from.y) * along.y;
  const float turned = travel / radius;
  if (!std::isfinite(turned)) return false;
  *angle = turned;
  return true;
}

void WorldTurnedAboutPivot(const float* world, V3D axis, float angle, float* result) {
  float rotation[16];
  // PosingRotation's sine runs the other way: -sin gives the right-handed turn.
  PosingRotation(axis, std::cos(angle), -std::sin(angle), rotation);
  RotateAboutPivot(rotation, world, Translation(world), result);
}
