// A figure node with one part, and the end marker sphere.
#include "figure/Model.h"

#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

// Joins a tree node with a single part and keeps the one marker sphere. Setup prepares the part
// first and then passes its new matrix to SetupFromMatrix; a node without a mesh passes the
// identity. Select marks the part itself and then its end, through the first child's highlight or,
// without a child, through the marker.
Model* endMarker = nullptr;

Model::Model() { kind = kModel; }

Model::~Model() { Release(); }

void Model::ForEachLeaf(LeafFunc& func) {
  if (mesh) func(*this);
  Branch::ForEachLeaf(func);
}

void Model::Setup(LogSink* dialog, PrepareBatch* batch) {
  float world[16];
  MatrixIdentity(world);
  if (mesh) {
    Box3 fileBox;
    mesh->CalcBox(fileBox, false);
    Prepare(pivotGiven ? givenPivot : fileBox.Centre(), dialog, batch);
    MatrixCopy(mesh->matrix, world);
  }
  SetupFromMatrix(world, dialog, batch);
}

void Model::Pick(const V3D& origin, const V3D& rayDirection, MyList<Branch*>& hits) {
  if (mesh && mesh->IsHitByRay(origin, rayDirection)) hits.Add(this);
  PickChildren(origin, rayDirection, hits);
}

bool Model::NearestRayHit(const V3D& origin, const V3D& rayDirection, float* t) {
  return mesh && mesh->NearestRayHit(origin, rayDirection, t);
}

void Model::Select(bool on) {
  selected = on;
  if (Branch* child = FirstChild()) {
    child->Highlight(on);
  } else {
    AttachEndMarker(on);
  }
}

void Model::Highlight(bool on) { highlighted = on; }

const float* Model::GetMatrix() { return Leaf::GetMatrix(); }

const float* Model::GetInverseMatrix() { return Leaf::GetInverseMatrix(); }

void Model::SetMatrix(const float* m) { Leaf::SetMatrix(m); }

void CreateEndMarker(float size) {
  // A later call keeps the first sphere, whatever size it asks for.
  if (endMarker) return;
  endMarker = new Model();
  DynamicMesh* sphere = new DynamicMesh();
  sphere->BeginCreate();
  sphere->AddSphere(8);
  sphere->EndCreate();
  float scale[16];
  MatrixIdentity(scale);
  // Uniform scale on the diagonal: size 0.5 takes the point (0, 0, 1) to (0, 0, 0.5).
  scale[0] = scale[5] = scale[10] = size;
  sphere->TransformAll(scale);
  endMarker->Set("dummy", sphere);
  // Without a batch the outline is built before this returns, so the marker is complete at once.
  endMarker->Prepare(kZero, nullptr);
  endMarker->highlighted = true;
}

void DestroyEndMarker() {
  delete endMarker;
  endMarker = nullptr;
}
