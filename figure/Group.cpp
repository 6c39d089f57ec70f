// A figure node whose members move as one body about the centre member's pivot.
#include "figure/Group.h"

#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

// Applies the node operations to a list of members that share one matrix. Setup gives them that
// matrix by preparing them about a single pivot and then passes it on to SetupFromMatrix;
// afterwards SetMatrix writes one matrix to them all, so the first member's can stand for the
// group's. A group whose first member is absent or has no mesh therefore answers null.
Group::Group() { kind = kGroup; }

Group::~Group() {
  // Clear alone would lose what the members own, since a Leaf's destructor frees nothing.
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) node->value.Release();
  MyList<Leaf>::Clear();
}

Leaf* Group::FirstMember() { return MyList<Leaf>::first ? &MyList<Leaf>::first->value : nullptr; }

void Group::ForEachLeaf(LeafFunc& func) {
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    if (node->value.mesh) func(node->value);
  }
  Branch::ForEachLeaf(func);
}

void Group::Setup(LogSink* dialog, PrepareBatch* batch) {
  Leaf* centre = FirstMember();
  V3D pivot = kZero;
  if (centre && centre->mesh) {
    Box3 fileBox;
    centre->mesh->CalcBox(fileBox, false);
    pivot = fileBox.Centre();
  }
  // A given pivot wins over the box centre, also when the centre member has no mesh; with neither,
  // kZero serves.
  if (pivotGiven) pivot = givenPivot;
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    node->value.Prepare(pivot, dialog, batch);
  }
  float world[16];
  MatrixIdentity(world);
  // Read after Prepare, which sets the matrix at once even with a batch, so this is the
  // translation to the pivot.
  if (const float* centreWorld = centre ? centre->GetMatrix() : nullptr) MatrixCopy(centreWorld, world);
  SetupFromMatrix(world, dialog, batch);
}

void Group::Pick(const V3D& origin, const V3D& rayDirection, MyList<Branch*>& hits) {
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    const DynamicMesh* mesh = node->value.mesh;
    if (mesh && mesh->IsHitByRay(origin, rayDirection)) {
      hits.Add(this);  // once, however many members the ray crosses
      break;
    }
  }
  PickChildren(origin, rayDirection, hits);
}

bool Group::NearestRayHit(const V3D& origin, const V3D& rayDirection, float* t) {
  bool crossed = false;
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    const DynamicMesh* mesh = node->value.mesh;
    float at = 0.0f;
    if (!mesh || !mesh->NearestRayHit(origin, rayDirection, &at)) continue;
    // The first hit overwrites whatever *t held: hits at 5, 3 and 7 leave 5, then 3. On a miss *t
    // stays untouched.
    if (!crossed || at < *t) *t = at;
    crossed = true;
  }
  return crossed;
}

void Group::Select(bool on) {
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    node->value.selected = on;
  }
  if (Branch* child = FirstChild()) {
    child->Highlight(on);
  } else {
    AttachEndMarker(on);
  }
}

void Group::Highlight(bool on) {
  if (Leaf* centre = FirstMember()) centre->highlighted = on;
}

const float* Group::GetMatrix() {
  Leaf* centre = FirstMember();
  return centre ? centre->GetMatrix() : nullptr;
}

const float* Group::GetInverseMatrix() {
  Leaf* centre = FirstMember();
  return centre ? centre->GetInverseMatrix() : nullptr;
}

void Group::SetMatrix(const float* m) {
  float world[16];  // m may be a member's own matrix, which the loop overwrites
  MatrixCopy(m, world);
  for (MyList<Leaf>::Node* node = MyList<Leaf>::first; node; node = node->next) {
    node->value.SetMatrix(world);
  }
}
