// Building (octree merging, EndCreate's index lookup through a hash grid), primitive builders,
// drawing and triangle access of DynamicMesh. Placement and queries are in DynamicMeshPlacement.cpp.
#include "mesh/DynamicMesh.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "mesh/VertexMatch.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "view/Matrix.h"

namespace {

bool CornerFinite(const Vertex& v) { return IsFinite(v.position) && IsFinite(v.normal); }

// The angles use these floats, not pi and two pi.
constexpr float kPi = 3.1416f;
constexpr float kTwoPi = 6.2832f;

bool Holds(const VertexNode& node, V3D p) {
  return node.low.x < p.x && p.x <= node.high.x && node.low.y < p.y && p.y <= node.high.y &&
         node.low.z < p.z && p.z <= node.high.z;
}

// Any node whose region holds a point lies on that point's descent path; the newest nodes
// are tried as starting points of the descent.
constexpr size_t kRecentNodes = 8;

int Octant(V3D p, V3D n) { return (p.x > n.x ? 1 : 0) + (p.y > n.y ? 2 : 0) + (p.z > n.z ? 4 : 0); }

// Fixed-size blocks: a million corners would otherwise be a million small allocations.
template <typename T>
class Arena {
 public:
  T* New() {
    if (used_ == kBlock) {
      blocks_.emplace_back(new T[kBlock]);
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

 private:
  static constexpr size_t kBlock = 4096;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t used_ = kBlock;
};

// Corners inserted before, by their exact bits. A corner equal to an earlier one gets the same
// node: nodes are only ever added below the end of a descent path, so the earlier descent's
// result is still the first match on the path.
class SeenCorners {
 public:
  explicit SeenCorners(size_t expectedEntries = 0) : entries_(1024) {
    size_t size = entries_.size();
    while (size < 2 * expectedEntries) size *= 2;
    entries_.resize(size);
  }

  VertexNode* Find(const Vertex& v) const { return entries_[Slot(v)].node; }
  void Add(const Vertex& v, VertexNode* node) {
    if (2 * (used_ + 1) > entries_.size()) Grow();
    Entry& entry = entries_[Slot(v)];
    if (!entry.node) ++used_;
    entry = Entry{v, node};
  }

 private:
  struct Entry {
    Vertex key;
    VertexNode* node = nullptr;
  };
  // Starts near the position's cell so that a walk over a surface stays in cache; the bits
  // spread the corners of one cell over eight slots, or they would probe through each other.
  size_t Slot(const Vertex& v) const {
    const V3D& p = v.position;
    uint32_t words[6];
    std::memcpy(words, &v, sizeof words);
    uint32_t mix = 0;
    for (uint32_t w : words) mix = (mix ^ w) * 0x01000193u;
    uint64_t h = (CellHash(CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z)) << 3) |
                 (mix >> 29);
    size_t mask = entries_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Entry& entry = entries_[i];
      if (!entry.node || std::memcmp(&entry.key, &v, sizeof v) == 0) return i;
    }
  }
  void Grow() {
    std::vector<Entry> old(entries_.size() * 2);
    old.swap(entries_);
    for (const Entry& entry : old) {
      if (entry.node) entries_[Slot(entry.key)] = entry;
    }
  }

  std::vector<Entry> entries_;
  size_t used_ = 0;
};

}  // namespace

struct DynamicMesh::CreationIndex {
  struct Entry {
    V3D position;
    uint32_t cellNext;  // next creation number in the same grid cell
    VertexNode* node;
  };
  PositionGrid grid;
  SeenCorners seen;
  std::vector<Entry> nodes;  // by creation number
  Arena<VertexNode> vertexNodes;
  Arena<PendingTriangle> pending;
  // a, b, c of every triangle added, in pieces in the order added; merged by EndCreate.
  std::vector<std::vector<Vertex>> corners;
  VertexNode* last = nullptr;  // the previous result: its path is usually close to the next
};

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
  delete creationIndex;
  creationIndex = nullptr;
  vertexTree = nullptr;
  firstPending = nullptr;
  lastPending = nullptr;
}

void DynamicMesh::Clear() {
  ReleaseCreation();
  DropPlaneArrays();
  ReleaseBuffers();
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
  creationIndex = new CreationIndex;
  creating = true;
}

VertexNode* DynamicMesh::InsertVertex(const Vertex& v) {
  CreationIndex& index = *creationIndex;
  if (VertexNode* seen = index.seen.Find(v)) {
    index.last = seen;
    return seen;
  }
  VertexNode* node = Descend(v);
  index.seen.Add(v, node);
  index.last = node;
  return node;
}

// Finds the node that the octree descent from the root would return, without walking the
// whole (possibly long) path: the descent visits exactly the nodes whose region holds v, in
// creation order, so the first matching one is the earliest-created matching node near v
// whose region holds v, and a new node hangs below the deepest node whose region holds v,
// which a descent from any node on the path reaches.
VertexNode* DynamicMesh::Descend(const Vertex& v) {
  CreationIndex& index = *creationIndex;
  const V3D& p = v.position;
  uint32_t found = kNoEntry;
  index.grid.ForEachCellNear(p, [&](uint32_t head) {
    for (uint32_t k = head; k != kNoEntry; k = index.nodes[k].cellNext) {
      if (k >= found || !ApproxEqual(index.nodes[k].position, p)) continue;
      const VertexNode& node = *index.nodes[k].node;
      if (Holds(node, p) && VerticesMatch(v, node.vertex)) found = k;
    }
  });
  if (found != kNoEntry) return index.nodes[found].node;

  VertexNode* created = index.vertexNodes.New();
  created->vertex = v;
  uint32_t& head = index.grid.Head(p);
  if (!vertexTree) {
    const float inf = std::numeric_limits<float>::infinity();
    created->low = {-inf, -inf, -inf};
    created->high = {inf, inf, inf};
    vertexTree = created;
  } else {
    // Start as deep on the path as is cheap to find: the newest node of p's own cell whose
    // region holds p (its chain runs newest first), else an ancestor of the previous result.
    VertexNode* node = nullptr;
    for (uint32_t k = head; k != kNoEntry && !node; k = index.nodes[k].cellNext) {
      if (Holds(*index.nodes[k].node, p)) node = index.nodes[k].node;
    }
    // Then the few newest nodes: faces of a strip made in order build long chains, whose deep
    // end the previous result's ancestors reach only from far up (quadratic in the strip).
    const size_t made = index.nodes.size();
    for (size_t k = made; !node && k > 0 && made - k < kRecentNodes; --k) {
      if (Holds(*index.nodes[k - 1].node, p)) node = index.nodes[k - 1].node;
    }
    if (!node) {
      node = index.last;
      while (node && !Holds(*node, p)) node = node->parent;
      if (!node) node = vertexTree;  // the root's region is all of space
    }
    while (VertexNode* child = node->children[Octant(p, node->vertex.position)]) node = child;
    const V3D& n = node->vertex.position;
    created->low = node->low;
    created->high = node->high;
    (p.x > n.x ? created->low.x : created->high.x) = n.x;
    (p.y > n.y ? created->low.y : created->high.y) = n.y;
    (p.z > n.z ? created->low.z : created->high.z) = n.z;
    node->children[Octant(p, n)] = created;
    created->parent = node;
  }
  created->index = static_cast<uint32_t>(index.nodes.size());
  index.nodes.push_back({p, head, created});
  head = created->index;
  return created;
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
  std::vector<std::vector<Vertex>>& pieces = creationIndex->corners;
  if (pieces.empty()) pieces.emplace_back();
  std::vector<Vertex>& corners = pieces.back();
  corners.push_back(a);
  corners.push_back(b);
  corners.push_back(c);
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
  std::vector<std::vector<Vertex>>& pieces = creationIndex->corners;
  pieces.push_back(std::move(corners));
  pieces.emplace_back();  // AddTriangle appends after this piece
  triangleCountPending += static_cast<uint32_t>(count);
}

void DynamicMesh::MergeCorners() {
  // Closed surfaces have about half as many vertices as triangles: the tables start at that
  // size instead of growing to it, rehashing every entry at each step.
  const size_t expectedVertices = triangleCountPending / 2;
  creationIndex->grid = PositionGrid(expectedVertices);
  creationIndex->seen = SeenCorners(expectedVertices);
  creationIndex->nodes.reserve(static_cast<size_t>(triangleCountPending) * 3 / 4);
  for (const std::vector<Vertex>& corners : creationIndex->corners) {
  for (size_t k = 0; k < corners.size(); k += 3) {
    // This order shapes the octree and so the final vertex order.
    VertexNode* cNode = InsertVertex(corners[k + 2]);
    VertexNode* bNode = InsertVertex(corners[k + 1]);
    VertexNode* aNode = InsertVertex(corners[k]);
    PendingTriangle* pending = creationIndex->pending.New();
    *pending = PendingTriangle{aNode, bNode, cNode, nullptr};
    if (lastPending) {
      lastPending->next = pending;
    } else {
      firstPending = pending;
    }
    lastPending = pending;
  }
  }
  std::vector<std::vector<Vertex>>().swap(creationIndex->corners);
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
  MergeCorners();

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

  // Each corner's index is the first vertex in pre-order agreeing with it, which need not be
  // its own node. Every vertex is in the creation grid, so the near cells hold all candidates;
  // walking the nodes in creation order keeps the grid accesses coherent.
  const CreationIndex& index = *creationIndex;
  std::vector<uint32_t> firstMatch(vertexCount, kNoVertex);
  for (const CreationIndex::Entry& entry : index.nodes) {
    const VertexNode& node = *entry.node;
    uint32_t best = node.index;
    index.grid.ForEachCellNear(entry.position, [&](uint32_t head) {
      for (uint32_t k = head; k != kNoEntry; k = index.nodes[k].cellNext) {
        const CreationIndex::Entry& other = index.nodes[k];
        if (other.node->index < best && ApproxEqual(other.position, entry.position) &&
            VerticesMatch(other.node->vertex, node.vertex)) {
          best = other.node->index;
        }
      }
    });
    firstMatch[node.index] = best;
  }
  for (PendingTriangle* t = firstPending; t; t = t->next) {
    uint32_t* corner = indices + 3 * static_cast<size_t>(triangleCount);
    corner[0] = firstMatch[t->a->index];
    corner[1] = firstMatch[t->b->index];
    corner[2] = firstMatch[t->c->index];
    ++triangleCount;
  }
  collisionTriangles.Reserve(triangleCount);
  for (uint32_t k = 0; k < triangleCount; ++k) collisionTriangles.Add(CollisionPlane());
  SetCollisionPlanes();
  triangleCountPending = 0;
  ReleaseCreation();
  DropPlaneArrays();
  buffersStale = true;
  facing = FacingOfSurface(vertices, vertexCount, indices, triangleCount);
}

namespace {
bool drawFromBuffers = true;
}  // namespace

void DynamicMesh::SetDrawFromBuffers(bool on) { drawFromBuffers = on; }
bool DynamicMesh::DrawFromBuffers() { return drawFromBuffers; }

void DynamicMesh::ReleaseBuffers() {
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  vertexBuffer = indexBuffer = 0;
  buffersStale = true;
}

void DynamicMesh::Draw() const {
  const bool drawable = triangleCount > 0 && indices && vertices;
  if (drawable && drawFromBuffers && (buffersStale || !vertexBuffer || !indexBuffer)) {
    // Client arrays would be copied, and their indices scanned, by the driver in every draw.
    if (!vertexBuffer) glGenBuffers(1, &vertexBuffer);
    if (!indexBuffer) glGenBuffers(1, &indexBuffer);
    if (vertexBuffer && indexBuffer) {
      glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * vertexCount), vertices,
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(sizeof(uint32_t) * 3 * static_cast<size_t>(triangleCount)),
                   indices, GL_STATIC_DRAW);
      buffersStale = false;
    }
  }
  const bool buffered = drawable && drawFromBuffers && !buffersStale && vertexBuffer && indexBuffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffered ? vertexBuffer : 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), buffered ? nullptr : vertices);
  glEnableClientState(GL_NORMAL_ARRAY);
  const void* normals = reinterpret_cast<const void*>(offsetof(Vertex, normal));
  if (!buffered) normals = vertices ? &vertices[0].normal : nullptr;
  glNormalPointer(GL_FLOAT, sizeof(Vertex), normals);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(matrix);
  // A software renderer sets up and fills every triangle it is given: the back half of a
  // closed part costs as much as the front and never shows.
  // The pass's winding (a mirrored view sets it clockwise) turns again with a mirrored
  // matrix or an inward surface.
  const bool cull = drawable && facing != SurfaceFacing::kOpen;
  GLint passWinding = GL_CCW;
  if (cull) {
    glGetIntegerv(GL_FRONT_FACE, &passWinding);
    const bool turned = (facing == SurfaceFacing::kInward) != (MatrixLinearDeterminant(matrix) < 0.0f);
    const GLint winding = passWinding == GL_CW ? GL_CW : GL_CCW;
    glFrontFace(turned ? (winding == GL_CW ? GL_CCW : GL_CW) : winding);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
  }
  if (drawable) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffered ? indexBuffer : 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * triangleCount), GL_UNSIGNED_INT,
                   buffered ? nullptr : indices);
  }
  if (cull) {
    glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(passWinding));
  }
  // The outline and the floor point their arrays at client memory, which needs no buffer bound.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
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
