// Line test against one triangle: box pre-check, plane crossing, then the three edge planes.
#include "mesh/CollisionTriangle.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// Each edge plane stands upright on the triangle, through two corners and a point one normal away.
// With a (0,0,0), b (1,0,0), c (0,1,0), n is (0,0,1) and the plane on edge ab gets the normal
// (0,1,0), towards c.
void CollisionTriangle::Set(V3D a, V3D b, V3D c) {
  // Empties the box first, so a second Set keeps nothing of the earlier corners.
  box.SetEmpty();
  box.Grow(a);
  box.Grow(b);
  box.Grow(c);
  plane.FromPoints(a, b, c);
  V3D n = plane.normal;
  // This point order turns every edge plane's normal towards the inside.
  edgePlanes[0].FromPoints(b, a, a + n);
  edgePlanes[1].FromPoints(c, b, b + n);
  edgePlanes[2].FromPoints(a, c, c + n);
}

// True when, on some axis, the origin lies outside the box and the direction does not lead back:
// with max.x 3, an origin at x 5 and direction.x 0 can never reach it. False proves no hit; it
// only lets the exact test run.
bool CollisionTriangle::BoxTurnsAway(const Box3& box, V3D origin, V3D direction) {
  return (origin.x < box.min.x && direction.x <= 0.0f) || (origin.y < box.min.y && direction.y <= 0.0f) ||
         (origin.z < box.min.z && direction.z <= 0.0f) || (origin.x > box.max.x && direction.x >= 0.0f) ||
         (origin.y > box.max.y && direction.y >= 0.0f) || (origin.z > box.max.z && direction.z >= 0.0f);
}

bool CollisionTriangle::HitByLine(V3D origin, V3D direction, V3D* at) const {
  if (BoxTurnsAway(box, origin, direction)) return false;
  V3D hit = kZero;
  if (!plane.IntersectLine(origin, direction, hit)) return false;
  for (const Plane& edge : edgePlanes) {
    // A hit exactly on an edge has distance 0 and counts as inside.
    if (edge.Distance(hit) < 0.0f) return false;
  }
  // Written only on a hit, so a miss leaves the caller's value alone; at may be null.
  if (at) *at = hit;
  return true;
}

#if defined(__SSE2__)
namespace {
struct Four {
  __m128 x, y, z;
};

// Turns four points into one register per coordinate, with p[0] in lane 0, the order in which
// Store writes the planes back.
Four Load(const V3D* p) {
  return {_mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x), _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y),
          _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z)};
}

Four Sub(Four a, Four b) { return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)}; }
__m128 Dot(Four a, Four b) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a.x, b.x), _mm_mul_ps(a.y, b.y)), _mm_mul_ps(a.z, b.z));
}
Four Cross(Four a, Four b) {
  return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(a.z, b.y)),
          _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(a.x, b.z)),
          _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(a.y, b.x))};
}

// Plane::FromPoints on four point triples: the same operations, and the zero plane where the
// length is not positive or the unit normal not finite.
void FromPoints(Four p0, Four p1, Four p2, Four& normal, __m128& distance) {
  const __m128 zero = _mm_setzero_ps();
  Four n = Cross(Sub(p1, p0), Sub(p2, p0));
  __m128 length = _mm_sqrt_ps(Dot(n, n));
  // A zero length gives NaN here, in that lane only; the mask below clears it.
  Four unit = {_mm_div_ps(n.x, length), _mm_div_ps(n.y, length), _mm_div_ps(n.z, length)};
  // x - x is 0 exactly when x is finite.
  __m128 keep = _mm_cmpgt_ps(length, zero);
  keep = _mm_and_ps(keep, _mm_cmpeq_ps(_mm_sub_ps(unit.x, unit.x), zero));
  keep = _mm_and_ps(keep, _mm_cmpeq_ps(_mm_sub_ps(unit.y, unit.y), zero));
  keep = _mm_and_ps(keep, _mm_cmpeq_ps(_mm_sub_ps(unit.z, unit.z), zero));
  normal = {_mm_and_ps(keep, unit.x), _mm_and_ps(keep, unit.y), _mm_and_ps(keep, unit.z)};
  distance = _mm_and_ps(keep, Dot(unit, p0));
}

void Store(Four normal, __m128 distance, CollisionPlane* out) {
  // _mm_store_ps needs 16-byte aligned addresses.
  alignas(16) float x[4], y[4], z[4], d[4];
  _mm_store_ps(x, normal.x);
  _mm_store_ps(y, normal.y);
  _mm_store_ps(z, normal.z);
  _mm_store_ps(d, distance);
  for (int k = 0; k < 4; ++k) {
    out[k].plane.normal = {x[k], y[k], z[k]};
    out[k].plane.distance = d[k];
  }
}
}  // namespace

// Each pointer must cover four elements; only the plane of each out entry is written.
void CollisionTriangle::SetPlaneFour(const V3D* a, const V3D* b, const V3D* c, CollisionPlane* out) {
  Four n;
  __m128 d;
  FromPoints(Load(a), Load(b), Load(c), n, d);
  Store(n, d, out);
}
#else
void CollisionTriangle::SetPlaneFour(const V3D* a, const V3D* b, const V3D* c, CollisionPlane* out) {
  for (int k = 0; k < 4; ++k) out[k].plane.FromPoints(a[k], b[k], c[k]);
}
#endif
