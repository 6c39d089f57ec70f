// The outline's edge list built the plain way: each edge of each face is looked up by walking
// the list from the front, then the outline's edge rules are applied. The fast build is
// checked against it, and tests build outlines of single edges with it.
#pragma once

#include <cmath>
#include <vector>

#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"

class ReferenceOutline {
 public:
  using Line = OutlineRender::MyLine;

  // One edge of one face with its end points' normals and the face's normal.
  void AddEdge(V3D a, V3D b, V3D normalA, V3D normalB, V3D faceNormal) {
    Line probe{{a, b}, {kZero, kZero}, {kZero, kZero}, kZero};
    auto* node = outline.lines.Find(probe);
    if (!node) {
      outline.lines.Add(Line{{a, b}, {normalA, normalB}, {faceNormal, kZero}, (a + b) / 2.0f});
    } else if (!OutlineRender::AddFace(node->value, a, normalA, normalB, faceNormal)) {
      outline.lines.Remove(node);
    }
    finished = false;
  }
  // Every triangle of mesh in order, edges as CreateLineList takes them.
  void AddMesh(const DynamicMesh& mesh) {
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
      Vertex p, q, r;
      mesh.GetTriangle(static_cast<int>(i), p, q, r);
      V3D cross = Cross(q.position - p.position, r.position - p.position);
      float length = Length(cross);
      V3D n = (length > 0 && std::isfinite(length)) ? cross / length : kZero;
      AddEdge(p.position, q.position, p.normal, q.normal, n);
      AddEdge(p.position, r.position, p.normal, r.normal, n);
      AddEdge(q.position, r.position, q.normal, r.normal, n);
    }
  }
  std::vector<Line> Lines() const {
    std::vector<Line> result;
    for (auto* node = outline.lines.first; node; node = node->next) result.push_back(node->value);
    return result;
  }
  // The outline with room for its end points, ready for Update and Draw.
  OutlineRender& Finished() {
    if (!finished) outline.FinishLines();
    finished = true;
    return outline;
  }

 private:
  OutlineRender outline;
  bool finished = false;
};
