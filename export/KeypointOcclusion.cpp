// The line of sight against each part's triangles, behind a box test that rejects most parts.
#include "export/KeypointOcclusion.h"

#include <algorithm>
#include <cmath>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "mesh/CollisionTriangle.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

namespace {
// Crossings this close to the point (as a share of the line) are the point's own surface.
constexpr float kAtThePoint = 1e-4f;
// A point this share of its host's diagonal from the pivot is the joint's.
constexpr float kPivotOfDiagonal = 0.1f;
// A point further than this share of the host's depth along the line of sight beyond the
// host's centre is on its far side.
constexpr float kFarSideOfDepth = 0.25f;

// Whether the segment from a to b (t from 0 to 1) meets box.
bool SegmentMeetsBox(const Box3& box, V3D a, V3D b) {
  float low = 0.0f, high = 1.0f;
  const float from[3] = {a.x, a.y, a.z};
  const float step[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z};
  const float hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(step[k]) < 1e-12f) {
      if (from[k] < lo[k] || from[k] > hi[k]) return false;
      continue;
    }
    float t0 = (lo[k] - from[k]) / step[k];
    float t1 = (hi[k] - from[k]) / step[k];
    if (t0 > t1) std::swap(t0, t1);
    low = std::max(low, t0);
    high = std::min(high, t1);
    if (low > high) return false;
  }
  return true;
}

// Whether node meets host at a joint: its parent or one of its children.
bool Adjacent(const Branch* host, const Branch* node) {
  return node == host->parent || node->parent == host;
}
}  // namespace

KeypointOcclusion::KeypointOcclusion(Branch* root) {
  if (root) Collect(root);
}

void KeypointOcclusion::Add(const Branch* node, const DynamicMesh* mesh) {
  if (!mesh) return;
  Part part{node, mesh, Box3()};
  mesh->CalcBox(part.box, true);
  parts.push_back(part);
}

void KeypointOcclusion::Collect(Branch* node) {
  // The node's own parts, then its children's.
  if (node->kind == Branch::kModel) {
    Add(node, static_cast<Model*>(node)->mesh);
  } else if (node->kind == Branch::kGroup) {
    for (const MyList<Leaf>::Node* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
      Add(node, m->value.mesh);
    }
  }
  for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
    if (child->value) Collect(child->value);
  }
}

bool KeypointOcclusion::CrossedBefore(const Part& part, V3D eye, V3D point) {
  const DynamicMesh& mesh = *part.mesh;
  if (!mesh.vertices || !mesh.indices) return false;
  // The line's parameter is the same in the mesh's frame: the matrix is affine.
  const V3D o = TransformPoint(mesh.inverseMatrix, eye);
  const V3D p = TransformPoint(mesh.inverseMatrix, point);
  if (!SegmentMeetsBox(part.box, o, p)) return false;
  const V3D d = p - o;
  const float squared = Dot(d, d);
  if (!(squared > 0.0f)) return false;
  for (uint32_t k = 0; k < mesh.triangleCount; ++k) {
    const uint32_t* corner = mesh.indices + 3 * static_cast<size_t>(k);
    const V3D a = mesh.vertices[corner[0]].position;
    const V3D b = mesh.vertices[corner[1]].position;
    const V3D c = mesh.vertices[corner[2]].position;
    Box3 box;
    box.Grow(a);
    box.Grow(b);
    box.Grow(c);
    if (!SegmentMeetsBox(box, o, p)) continue;
    CollisionTriangle triangle;
    triangle.Set(a, b, c);
    V3D hit = kZero;
    if (!triangle.HitByLine(o, d, &hit)) continue;
    const float t = Dot(hit - o, d) / squared;
    if (t >= 0.0f && t < 1.0f - kAtThePoint) return true;
  }
  return false;
}

bool KeypointOcclusion::HiddenByHost(const Branch* host, V3D eye, V3D point) const {
  // The host's parts share one stored frame, with the pivot at its origin.
  const DynamicMesh* frame = nullptr;
  Box3 box;
  for (const Part& part : parts) {
    if (part.node != host) continue;
    if (!frame) frame = part.mesh;
    box.Grow(part.box.min);
    box.Grow(part.box.max);
  }
  if (!frame) return false;
  const V3D o = TransformPoint(frame->inverseMatrix, eye);
  const V3D p = TransformPoint(frame->inverseMatrix, point);
  const V3D size = box.max - box.min;
  // A joint's point sits at its part's pivot: the part turns about it and never hides it,
  // even pointing at the eye.
  if (Length(p) <= kPivotOfDiagonal * Length(size)) return false;
  const float length = Length(p - o);
  if (!(length > 0.0f)) return false;
  const V3D along = (p - o) / length;
  const float depth = std::fabs(along.x) * size.x + std::fabs(along.y) * size.y +
                      std::fabs(along.z) * size.z;
  // On the far side of the part from the eye: a face seen from behind. A point in the part's
  // middle (the neck in the chest, the ears) is on neither side.
  if (Dot(p - box.Centre(), along) <= kFarSideOfDepth * depth) return false;
  for (const Part& part : parts) {
    if (part.node == host && CrossedBefore(part, eye, point)) return true;
  }
  return false;
}

bool KeypointOcclusion::Hidden(const FigureKeypoint& point, V3D eye) const {
  for (const Part& part : parts) {
    if (part.node == point.node || (point.node && Adjacent(point.node, part.node))) continue;
    if (CrossedBefore(part, eye, point.world)) return true;
  }
  return point.node && HiddenByHost(point.node, eye, point.world);
}
