// One part of the figure: naming, re-centring on the pivot, outline and drawing.
#include "figure/Leaf.h"

#include <cstring>

#include "figure/OutlineRender.h"
#include "figure/PrepareBatch.h"
#include "mesh/DynamicMesh.h"
#include "platform/GL.h"
#include "view/Matrix.h"

// Keeps a part's mesh, outline and box together. Set comes first, then Prepare, without which
// there is no outline to update or draw. After that a move changes only the mesh's matrix: box
// keeps its values, and DrawOutline shows the lines of the last UpdateOutline until that runs
// again.
void Leaf::Set(const char* newName, DynamicMesh* newMesh) {
  mesh = newMesh;
  delete[] name;
  name = nullptr;
  if (newName) {
    size_t size = std::strlen(newName) + 1;
    name = new char[size];
    std::memcpy(name, newName, size);
  }
  box.SetEmpty();
  if (mesh) mesh->CalcBox(box, true);
}

void Leaf::Prepare(V3D pivot, LogSink* dialog, PrepareBatch* batch) {
  if (!mesh) return;
  delete outline;  // a second Prepare must not leak the first renderer
  outline = new OutlineRender();
  float toPivot[16];
  MatrixTranslation(pivot, toPivot);
  if (batch) {
    // The set-up walk needs only the matrix now; the geometry follows on a worker.
    float change[16];
    // Taken before SetMatrix, which replaces the matrix that the change starts from.
    mesh->MatrixChange(toPivot, change);
    mesh->SetMatrix(toPivot);
    batch->Add(this, change, dialog);
    return;
  }
  mesh->ChangeMatrix(toPivot);
  outline->CreateLineList(mesh, dialog);
  // Stored positions are now relative to the pivot: with pivot (4, 2, 0) a vertex at (5, 2, 1) is
  // stored as (1, 0, 1).
  mesh->CalcBox(box, true);
}

void Leaf::UpdateOutline(const V3D& eye, const V3D& viewDirection, float nearPlane) {
  if (mesh && outline) outline->Update(mesh->matrix, eye, viewDirection, nearPlane);
}

bool Leaf::NeedsOutlineUpdate(const V3D& eye) const {
  return mesh && outline && outline->NeedsUpdate(mesh->matrix, eye);
}

void Leaf::Draw() const {
  if (mesh) mesh->Draw();
}

void Leaf::DrawOutline() const {
  if (!outline) return;
  if (selected) glColor3f(0.9f, 0.1f, 0.1f);
  if (highlighted) glColor3f(0.1f, 0.7f, 0.7f);
  outline->Draw();
  // The GL colour outlasts this call, and an unflagged leaf sets none, so it would inherit the red
  // or cyan.
  if (selected || highlighted) glColor3f(0.0f, 0.0f, 0.0f);
}

Box3 Leaf::GetBox(bool stored) const {
  if (stored) return box;
  Box3 result;
  if (mesh) mesh->CalcBox(result, false);
  return result;
}

const float* Leaf::GetMatrix() const { return mesh ? mesh->matrix : nullptr; }

const float* Leaf::GetInverseMatrix() const { return mesh ? mesh->inverseMatrix : nullptr; }

void Leaf::SetMatrix(const float* m) {
  if (mesh) mesh->SetMatrix(m);
}

void Leaf::Release() {
  delete mesh;
  delete outline;
  delete[] name;
  // The nulls let Release run again on this leaf, but copies of it keep the freed pointers.
  mesh = nullptr;
  outline = nullptr;
  name = nullptr;
}
