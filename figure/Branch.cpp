// Tree-wide operations of a figure node: traversal, pose propagation through dirty flags,
// the per-step update, drawing, the current box and picking.
#include "figure/Branch.h"

#include <vector>

#include "figure/Leaf.h"
#include "figure/Model.h"
#include "platform/WorkerPool.h"
#include "view/Matrix.h"

Branch::Branch() { MatrixIdentity(local); }

Branch::~Branch() {
  for (Node* node = MyList<Branch*>::first; node; node = node->next) {
    delete node->value;
    node->value = nullptr;
  }
  MyList<Branch*>::Clear();
}

void Branch::ForEachLeaf(LeafFunc& func) {
  for (Node* node = MyList<Branch*>::first; node; node = node->next) {
    if (node->value) node->value->ForEachLeaf(func);
  }
  if (hasEndMarker && endMarker && endMarker != this) endMarker->ForEachLeaf(func);
}

void Branch::UpdateMatrices() {
  if (parent && parent->dirty) dirty = true;
  if (dirty) {
    // A parent without a mesh has no world matrix of its own: it counts as the identity.
    const float* parentWorld = parent ? parent->GetMatrix() : nullptr;
    float world[16];
    if (parentWorld) {
      MatrixMultiply(parentWorld, local, world);
    } else {
      MatrixCopy(local, world);
    }
    SetMatrix(world);
  }
  for (Node* node = MyList<Branch*>::first; node; node = node->next) {
    if (node->value) node->value->UpdateMatrices();
  }
  if (hasEndMarker && endMarker && endMarker != this) endMarker->UpdateMatrices();
  // Cleared only now, so that every node below saw this one dirty.
  dirty = false;
}

void Branch::SetWorldMatrix(const float* world) {
  const float* parentInverse = parent ? parent->GetInverseMatrix() : nullptr;
  if (parentInverse) {
    MatrixMultiply(parentInverse, world, local);
  } else {
    MatrixCopy(world, local);
  }
  dirty = true;
}

void Branch::Update(const V3D& eye, const V3D& viewDirection, float nearPlane) {
  // Gathers the leaves whose outline must be recomputed; they are independent of each other,
  // so they are spread over the worker threads when there are several.
  class UpdateLeafClass : public LeafFunc {
   public:
    UpdateLeafClass(V3D eye, V3D viewDirection, float nearPlane)
        : eye(eye), viewDirection(viewDirection), nearPlane(nearPlane) {}
    void operator()(Leaf& leaf) override {
      if (leaf.NeedsOutlineUpdate(eye)) pending.push_back(&leaf);
    }
    V3D eye;
    V3D viewDirection;
    float nearPlane;
    std::vector<Leaf*> pending;
  };
  UpdateMatrices();
  UpdateLeafClass update(eye, viewDirection, nearPlane);
  ForEachLeaf(update);
  if (update.pending.size() < 2) {
    for (Leaf* leaf : update.pending) leaf->UpdateOutline(eye, viewDirection, nearPlane);
    return;
  }
  WorkerPool::Shared().ParallelFor(update.pending.size(), [&update](size_t i) {
    update.pending[i]->UpdateOutline(update.eye, update.viewDirection, update.nearPlane);
  });
}

void Branch::DrawModel() {
  class DrawModelClass : public LeafFunc {
   public:
    void operator()(Leaf& leaf) override { leaf.Draw(); }
  };
  DrawModelClass draw;
  ForEachLeaf(draw);
}

void Branch::DrawOutline() {
  class DrawOutlineClass : public LeafFunc {
   public:
    void operator()(Leaf& leaf) override { leaf.DrawOutline(); }
  };
  DrawOutlineClass draw;
  ForEachLeaf(draw);
}

void Branch::GetCurrentBox(Box3* box) {
  class GetCurrentBoxClass : public LeafFunc {
   public:
    explicit GetCurrentBoxClass(Box3* box) : box(box) {}
    void operator()(Leaf& leaf) override {
      Box3 current = leaf.GetBox(false);
      // A mesh without vertices has the empty box; its 1e8 corners would swamp the figure.
      if (current.min.x > current.max.x) return;
      box->Grow(current.min);
      box->Grow(current.max);
    }
    Box3* box;
  };
  if (!box) return;
  GetCurrentBoxClass grow(box);
  ForEachLeaf(grow);
}

void Branch::PickChildren(const V3D& origin, const V3D& rayDirection, MyList<Branch*>& hits) {
  for (Node* node = MyList<Branch*>::first; node; node = node->next) {
    if (node->value) node->value->Pick(origin, rayDirection, hits);
  }
}

void Branch::SetupFromMatrix(const float* world, LogSink* dialog,
                             PrepareBatch* batch) {
  float start[16];
  MatrixCopy(world, start);
  SetWorldMatrix(start);
  dirty = false;
  for (Node* node = MyList<Branch*>::first; node; node = node->next) {
    if (node->value) node->value->Setup(dialog, batch);
  }
  Branch* child = FirstChild();
  const float* childWorld = child ? child->GetMatrix() : nullptr;
  if (!childWorld) return;
  V3D d = {start[12] - childWorld[12], start[13] - childWorld[13], start[14] - childWorld[14]};
  float distance = Length(d);
  if (distance > 0.0f && std::isfinite(distance)) {
    length = distance;
    direction = d / distance;
  } else {
    // A first child pivoted on this node's pivot: the part has no axis (d / |d| is 0 / 0).
    length = 0.0f;
    direction = kZero;
  }
}

void Branch::AttachEndMarker(bool on) {
  hasEndMarker = on;
  if (!on || !endMarker) return;
  endMarker->dirty = true;
  endMarker->parent = this;
  MatrixTranslation(direction * -length, endMarker->local);
}
