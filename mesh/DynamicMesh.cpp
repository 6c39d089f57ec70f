// Building DynamicMesh: the creating state, the triangles kept for welding (CornerWelder),
// EndCreate and triangle access. Primitives, drawing and placement have files of their own.
#include "mesh/DynamicMesh.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "mesh/CornerWelder.h"
#include "platform/ErrorBox.h"
#include "view/Matrix.h"

namespace {

bool CornerFinite(const Vertex& v) { return IsFinite(v.position) && IsFinite(v.normal); }

}  // namespace

DynamicMesh::DynamicMesh()
    : name{},
      vertexCount(0),
      vertices(nullptr),
      triangleCount(0),
      indices(nullptr),
      creating(false),
      vertexTree(nullptr),
      firstPending(nullptr),
      lastPending(nullptr),
      built(false) {
  MatrixIdentity(matrix);
  MatrixIdentity(inverseMatrix);
}

DynamicMesh::~DynamicMesh() { Clear(); }

void DynamicMesh::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (text) std::strncpy(name, text, kNameSize - 1);
}

void DynamicMesh::Refuse(const char* operation, const char* when) {
  ErrorBox("ERROR", "%s %s not supported", operation, when);
}

void DynamicMesh::ReleaseCreation() {
  delete welder;
  welder = nullptr;
  vertexTree = nullptr;
  firstPending = nullptr;
  lastPending = nullptr;
}

void DynamicMesh::Clear() {
  ReleaseCreation();
  DropPlaneArrays();
  drawing.Release();
  delete[] vertices;
  vertices = nullptr;
  delete[] indices;
  indices = nullptr;
}

void DynamicMesh::BeginCreate() {
  if (creating) {
    Refuse("BeginCreate", "while creating");
    return;
  }
  if (built) {
    Refuse("BeginCreate", "on a built mesh");
    return;
  }
  MatrixIdentity(matrix);
  Clear();
  triangleCountPending = 0;
  welder = new CornerWelder;
  creating = true;
}

bool DynamicMesh::Keeps(const Vertex& a, const Vertex& b, const Vertex& c) {
  // A non-finite corner would match no vertex and leave an index past the vertex array.
  if (!CornerFinite(a) || !CornerFinite(b) || !CornerFinite(c)) return false;
  float la = Length(a.position - b.position);
  float lb = Length(b.position - c.position);
  float lc = Length(c.position - a.position);
  float s = (la + lb + lc) * 0.5f;
  return !(s * (s - la) * (s - lb) * (s - lc) < 1e-12f);
}

void DynamicMesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (!creating) {
    Refuse("AddTriangle", "outside creating");
    return;
  }
  if (!Keeps(a, b, c)) return;
  if (triangleCountPending >= kMaxTriangles) {
    Refuse("AddTriangle", "beyond the largest triangle count");
    return;
  }
  // The corners wait for EndCreate, which merges them in this order: that keeps the work of
  // a part in one call that can run beside other parts' on another thread.
  welder->Add(a, b, c);
  ++triangleCountPending;
}

void DynamicMesh::AddKeptTriangles(std::vector<Vertex>&& corners) {
  if (!creating) {
    Refuse("AddTriangle", "outside creating");
    return;
  }
  const size_t count = corners.size() / 3;
  if (count == 0) return;
  if (count > kMaxTriangles - triangleCountPending) {
    // As AddTriangle one at a time: up to the limit, then refused.
    for (size_t k = 0; k < count; ++k) AddTriangle(corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]);
    return;
  }
  welder->AddPiece(std::move(corners));
  triangleCountPending += static_cast<uint32_t>(count);
}

void DynamicMesh::EndCreate() {
  if (!creating) {
    Refuse("EndCreate", "outside creating");
    return;
  }
  creating = false;
  built = true;
  vertexCount = 0;
  triangleCount = 0;
  welder->Weld(*this, triangleCountPending);
  collisionTriangles.Reserve(triangleCount);
  for (uint32_t k = 0; k < triangleCount; ++k) collisionTriangles.Add(CollisionPlane());
  SetCollisionPlanes();
  triangleCountPending = 0;
  ReleaseCreation();
  DropPlaneArrays();
  drawing.MarkStale();
  facing = FacingOfSurface(vertices, vertexCount, indices, triangleCount);
}

void DynamicMesh::SetDrawFromBuffers(bool on) { MeshDrawing::SetFromBuffers(on); }
bool DynamicMesh::DrawFromBuffers() { return MeshDrawing::FromBuffers(); }

void DynamicMesh::Draw() const { drawing.Draw(*this); }

void DynamicMesh::GetTriangle(int index, Vertex& a, Vertex& b, Vertex& c) const {
  if (index < 0 || static_cast<uint32_t>(index) >= triangleCount) return;
  const uint32_t* corner = indices + 3 * static_cast<size_t>(index);
  a = vertices[corner[0]];
  b = vertices[corner[1]];
  c = vertices[corner[2]];
}

void DynamicMesh::CalcNormal() {
  Refuse("CalcNormal", creating ? "while creating" : "outside creating");
}
