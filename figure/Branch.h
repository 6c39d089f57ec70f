// A node of the figure tree: its children (owned, as the list it derives from), pose (local
// matrix relative to the parent, dirty flag) and axis; traversals and pose propagation. The
// world matrix lives in the node's meshes.
#pragma once

#include <cstdint>

#include "figure/MyList.h"
#include "view/Box3.h"
#include "view/V3D.h"

class Leaf;
class PrepareBatch;
class LogSink;

class Branch : public MyList<Branch*> {
 public:
  // Work on every part of a subtree; ForEachLeaf calls it once per leaf.
  class LeafFunc {
   public:
    virtual void operator()(Leaf& leaf) = 0;

   protected:
    ~LeafFunc() = default;
  };

  static constexpr int32_t kModel = 1;
  static constexpr int32_t kGroup = 2;

  Branch();
  // Deletes every child in list order (each slot becomes null), then frees the list's nodes.
  virtual ~Branch();
  Branch(const Branch&) = delete;
  Branch& operator=(const Branch&) = delete;

  // Every child's ForEachLeaf in list order, then the end marker's when it hangs here. The
  // node's own parts come first in Model and Group. Leaves without a mesh are skipped.
  virtual void ForEachLeaf(LeafFunc& func);
  // Pivots, edge lists and local matrices of this subtree; dialog may be null. With a batch
  // the parts' geometry work goes to it (done by its Finish); without, it is done at once.
  virtual void Setup(LogSink* dialog, PrepareBatch* batch = nullptr) = 0;
  // Appends this node to hits (once) when the world ray crosses one of its parts, then asks
  // the children. The hit list is in pre-order.
  virtual void Pick(const V3D& origin, const V3D& direction, MyList<Branch*>& hits) = 0;
  // The nearest crossing of the ray with the node's own parts (not its children's), as the
  // ray parameter of DynamicMesh::NearestRayHit, into *t; false when none is crossed.
  virtual bool NearestRayHit(const V3D& origin, const V3D& direction, float* t) = 0;
  // Marks the node's parts selected and either highlights the first child or hangs the end
  // marker at the node's end point; off clears exactly that.
  virtual void Select(bool on) = 0;
  virtual void Highlight(bool on) = 0;
  // The world matrix and its inverse, owned by the node's (first) mesh; null when there is
  // none.
  virtual const float* GetMatrix() = 0;
  virtual const float* GetInverseMatrix() = 0;
  virtual void SetMatrix(const float* m) = 0;

  // Brings the world matrices of dirty nodes and their subtrees (and the end marker below
  // them) up to date, pre-order; every dirty flag is clear afterwards.
  void UpdateMatrices();
  // local = parent's inverse world matrix x world (world at the root); marks the node dirty.
  void SetWorldMatrix(const float* world);
  // UpdateMatrices, then every leaf's outline for the eye position.
  void Update(const V3D& eye, const V3D& viewDirection, float nearPlane);
  // Every leaf's mesh under its own matrix. Needs the GL context current.
  void DrawModel();
  // Every leaf's outline; expects the identity model-view matrix.
  void DrawOutline();
  // Grows box by every leaf's box under its current matrix; null does nothing.
  void GetCurrentBox(Box3* box);
  // Pick on every child in list order.
  void PickChildren(const V3D& origin, const V3D& direction, MyList<Branch*>& hits);
  // Whether a vertex of this subtree's collision parts lies inside another collision part
  // of other's subtree; refreshes this subtree's world matrices first. (Collision.cpp)
  bool TryCollision(Branch* other);

  // The children as a list, for nodes whose other base is a list too (Group).
  MyList<Branch*>& Children() { return *this; }
  Branch* FirstChild() const { return MyList<Branch*>::first ? MyList<Branch*>::first->value : nullptr; }

  int32_t kind = 0;  // kModel or kGroup
  Branch* parent = nullptr;  // not owned; null at the root (and for a marker hanging nowhere)
  V3D direction = kZero;  // unit vector from the end point to the pivot, in the node's frame
  float length = 0.0f;   // pivot to end point
  float local[16];       // relative to the parent's world matrix; identity at construction
  bool dirty = false;    // world matrix must be recomputed from local
  bool hasEndMarker = false;  // the end marker hangs below this node
  // Where Setup puts the pivot when given, instead of the centre of the (centre) part's box:
  // an imported part turns about its joint, which lies off its centre.
  bool pivotGiven = false;
  V3D givenPivot = kZero;

 protected:
  // Shared tail of Setup: local from world, the children's Setup, then direction and length
  // towards the first child.
  void SetupFromMatrix(const float* world, LogSink* dialog, PrepareBatch* batch);
  // Hangs the end marker below this childless node (on) or takes it away (off).
  void AttachEndMarker(bool on);
};
