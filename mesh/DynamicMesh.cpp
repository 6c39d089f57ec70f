// Building (octree merging, EndCreate's index lookup through a hash grid), primitive builders,
// drawing and triangle access of DynamicMesh. Placement and queries are in DynamicMeshPlacement.cpp.
#include "mesh/DynamicMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "mesh/VertexMatch.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "view/Matrix.h"

namespace {

bool CornerFinite(const Vertex& v) { return IsFinite(v.position) && IsFinite(v.normal); }

// Corners were written in strip order by the builders; the angles use these floats, not pi.
constexpr float kPi = 3.1416f;
constexpr float kTwoPi = 6.2832f;

void DeleteTree(VertexNode* root) {
  // Explicit stack: an octree built from a long coherent corner sequence can be deep.
  std::vector<VertexNode*> stack;
  if (root) stack.push_back(root);
  while (!stack.empty()) {
    VertexNode* node = stack.back();
    stack.pop_back();
    for (VertexNode* child : node->children) {
      if (child) stack.push_back(child);
    }
    delete node;
  }
}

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
  DeleteTree(vertexTree);
  vertexTree = nullptr;
  while (firstPending) {
    PendingTriangle* next = firstPending->next;
    delete firstPending;
    firstPending = next;
  }
  lastPending = nullptr;
}

void DynamicMesh::Clear() {
  ReleaseCreation();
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
  creating = true;
}

VertexNode* DynamicMesh::InsertVertex(const Vertex& v) {
  if (!vertexTree) {
    vertexTree = new VertexNode{v, {}, 0};
    return vertexTree;
  }
  VertexNode* node = vertexTree;
  for (;;) {
    if (VerticesMatch(v, node->vertex)) return node;
    const V3D& p = node->vertex.position;
    int octant = (v.position.x > p.x ? 1 : 0) + (v.position.y > p.y ? 2 : 0) +
                 (v.position.z > p.z ? 4 : 0);
    if (!node->children[octant]) {
      node->children[octant] = new VertexNode{v, {}, 0};
      return node->children[octant];
    }
    node = node->children[octant];
  }
}

void DynamicMesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (!creating) {
    Refuse("AddTriangle", "outside creating");
    return;
  }
  // A non-finite corner would match no vertex and leave an index past the vertex array.
  if (!CornerFinite(a) || !CornerFinite(b) || !CornerFinite(c)) return;
  float la = Length(a.position - b.position);
  float lb = Length(b.position - c.position);
  float lc = Length(c.position - a.position);
  float s = (la + lb + lc) * 0.5f;
  if (s * (s - la) * (s - lb) * (s - lc) < 1e-12f) return;
  if (triangleCountPending >= kMaxTriangles) {
    Refuse("AddTriangle", "beyond the largest triangle count");
    return;
  }
  // This order shapes the octree and so the final vertex order.
  VertexNode* cNode = InsertVertex(c);
  VertexNode* bNode = InsertVertex(b);
  VertexNode* aNode = InsertVertex(a);
  PendingTriangle* pending = new PendingTriangle{aNode, bNode, cNode, nullptr};
  if (lastPending) {
    lastPending->next = pending;
  } else {
    firstPending = pending;
  }
  lastPending = pending;
  ++triangleCountPending;
}

void DynamicMesh::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  if (!creating) {
    Refuse("AddQuad", "outside creating");
    return;
  }
  AddTriangle(a, b, c);
  AddTriangle(c, b, d);
}

void DynamicMesh::AddSphere(uint16_t segments) {
  if (!creating) {
    Refuse("AddSphere", "outside creating");
    return;
  }
  unsigned n = segments;
  if (n % 2 == 1) n = n + 1;
  if (n < 2) return;
  float nf = static_cast<float>(n);
  auto point = [](float theta, float phi) {
    V3D p = {std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), std::cos(theta)};
    return Vertex(p, p);
  };
  for (unsigned i = 0; i < n / 2; ++i) {
    for (unsigned j = 0; j < n; ++j) {
      float theta1 = (2.0f * kPi * static_cast<float>(i)) / nf;
      float theta2 = theta1 + kTwoPi / nf;
      float phi1 = (2.0f * kPi * static_cast<float>(j)) / nf;
      float phi2 = phi1 + kTwoPi / nf;
      Vertex p0 = point(theta1, phi1), p1 = point(theta1, phi2);
      Vertex p2 = point(theta2, phi1), p3 = point(theta2, phi2);
      AddTriangle(p0, p1, p2);
      AddTriangle(p2, p1, p3);
    }
  }
}

void DynamicMesh::AddCylinder(float radius, float height, uint16_t segments, bool bottomCap,
                              bool topCap) {
  if (!creating) {
    Refuse("AddCylinder", "outside creating");
    return;
  }
  float r = radius, h = height, nf = static_cast<float>(segments);
  for (unsigned i = 0; i < segments; ++i) {
    float phi1 = (2.0f * kPi * static_cast<float>(i)) / nf;
    float phi2 = phi1 + kTwoPi / nf;
    float s1 = std::sin(phi1), c1 = std::cos(phi1), s2 = std::sin(phi2), c2 = std::cos(phi2);
    V3D n1 = {s1, c1, 0.0f}, n2 = {s2, c2, 0.0f};
    Vertex q0({r * s1, r * c1, 0.0f}, n1), q1({r * s2, r * c2, 0.0f}, n2);
    Vertex q2({r * s1, r * c1, h}, n1), q3({r * s2, r * c2, h}, n2);
    AddTriangle(q0, q1, q2);
    AddTriangle(q2, q1, q3);
    if (bottomCap || topCap) {
      float phi3 = phi2 + kTwoPi / nf;
      float s3 = std::sin(phi3), c3 = std::cos(phi3);
      if (bottomCap) {
        V3D down = -kAxisZ;
        AddTriangle(Vertex(kAxisY * r, down), Vertex({r * s2, r * c2, 0.0f}, down),
                    Vertex({r * s3, r * c3, 0.0f}, down));
      }
      if (topCap) {
        AddTriangle(Vertex({0.0f, r, h}, kAxisZ), Vertex({r * s2, r * c2, h}, kAxisZ),
                    Vertex({r * s3, r * c3, h}, kAxisZ));
      }
    }
  }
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

  // Pre-order: a node, then its children in octant order 0 to 7.
  std::vector<VertexNode*> order;
  std::vector<VertexNode*> stack;
  if (vertexTree) stack.push_back(vertexTree);
  while (!stack.empty()) {
    VertexNode* node = stack.back();
    stack.pop_back();
    order.push_back(node);
    for (int octant = 7; octant >= 0; --octant) {
      if (node->children[octant]) stack.push_back(node->children[octant]);
    }
  }
  vertices = new Vertex[order.size()];
  for (VertexNode* node : order) {
    node->index = vertexCount;
    vertices[vertexCount++] = node->vertex;
  }
  indices = new uint32_t[3 * static_cast<size_t>(triangleCountPending)];

  // Each corner's index is the first vertex agreeing with it, not necessarily its own node.
  std::vector<uint32_t> firstMatch = FirstMatchingVertices(vertices, vertexCount);
  for (PendingTriangle* t = firstPending; t; t = t->next) {
    uint32_t* corner = indices + 3 * static_cast<size_t>(triangleCount);
    corner[0] = firstMatch[t->a->index];
    corner[1] = firstMatch[t->b->index];
    corner[2] = firstMatch[t->c->index];
    CollisionTriangle triangle;
    triangle.Set(t->a->vertex.position, t->b->vertex.position, t->c->vertex.position);
    collisionTriangles.Add(triangle);
    ++triangleCount;
  }
  triangleCountPending = 0;
  ReleaseCreation();
}

void DynamicMesh::Draw() const {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices);
  glEnableClientState(GL_NORMAL_ARRAY);
  glNormalPointer(GL_FLOAT, sizeof(Vertex), vertices ? &vertices[0].normal : nullptr);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(matrix);
  if (triangleCount > 0 && indices) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * triangleCount), GL_UNSIGNED_INT,
                   indices);
  }
}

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
