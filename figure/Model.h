// A figure node that carries exactly one part (its Leaf base), and the program's one end
// marker: the small sphere that shows where a selected childless part ends.
#pragma once

#include "figure/Branch.h"
#include "figure/Leaf.h"

class Model : public Branch, public Leaf {
 public:
  Model();
  // Releases the part (mesh, outline, name), then the children go as in Branch.
  ~Model() override;

  // Branch and Leaf both draw outlines: on a node the name means the tree traversal.
  using Branch::DrawOutline;

  void ForEachLeaf(LeafFunc& func) override;
  // Pivot = centre of the mesh's box; prepares the leaf there, then the subtree.
  void Setup(LogSink* dialog, PrepareBatch* batch = nullptr) override;
  void Pick(const V3D& origin, const V3D& direction, MyList<Branch*>& hits) override;
  bool NearestRayHit(const V3D& origin, const V3D& direction, float* t) override;
  void Select(bool on) override;
  void Highlight(bool on) override;
  const float* GetMatrix() override;
  const float* GetInverseMatrix() override;
  void SetMatrix(const float* m) override;
};

// The end marker: null until CreateEndMarker, owned here, never a child of any node.
extern Model* endMarker;
// Builds the "dummy" sphere (8 segments) of radius size, highlighted; nothing when it exists.
void CreateEndMarker(float size);
// Deletes the marker (mesh, outline, name) and sets it null. Call before deleting the figure.
void DestroyEndMarker();
