// The octree descent sped up by a hash grid over the nodes made so far and a table of exact
// corners seen before; EndCreate's index lookup through the same grid.
#include "mesh/CornerWelder.h"

#include <cstring>
#include <limits>

#include "mesh/DynamicMesh.h"

namespace {

bool Holds(const VertexNode& node, V3D p) {
  return node.low.x < p.x && p.x <= node.high.x && node.low.y < p.y && p.y <= node.high.y &&
         node.low.z < p.z && p.z <= node.high.z;
}

// Any node whose region holds a point lies on that point's descent path; the newest nodes
// are tried as starting points of the descent.
constexpr size_t kRecentNodes = 8;

int Octant(V3D p, V3D n) { return (p.x > n.x ? 1 : 0) + (p.y > n.y ? 2 : 0) + (p.z > n.z ? 4 : 0); }

}  // namespace

// A small mesh's table stays small: the first size is a power of two from 16 up, at least
// twice the entries expected; a mesh of more corners than expected grows it.
CornerWelder::SeenCorners::SeenCorners(size_t expectedEntries) {
  size_t size = 16;
  while (size < 2 * expectedEntries) size *= 2;
  entries.resize(size);
}

VertexNode* CornerWelder::SeenCorners::Find(const Vertex& v) const { return entries[Slot(v)].node; }

void CornerWelder::SeenCorners::Add(const Vertex& v, VertexNode* node) {
  if (2 * (used + 1) > entries.size()) Grow();
  Entry& entry = entries[Slot(v)];
  if (!entry.node) ++used;
  entry = Entry{v, node};
}

// Starts near the position's cell so that a walk over a surface stays in cache; the bits
// spread the corners of one cell over eight slots, or they would probe through each other.
size_t CornerWelder::SeenCorners::Slot(const Vertex& v) const {
  const V3D& p = v.position;
  uint32_t words[6];
  std::memcpy(words, &v, sizeof words);
  uint32_t mix = 0;
  for (uint32_t w : words) mix = (mix ^ w) * 0x01000193u;
  uint64_t h = (CellHash(CellCoordinate(p.x), CellCoordinate(p.y), CellCoordinate(p.z)) << 3) |
               (mix >> 29);
  size_t mask = entries.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Entry& entry = entries[i];
    if (!entry.node || std::memcmp(&entry.key, &v, sizeof v) == 0) return i;
  }
}

void CornerWelder::SeenCorners::Grow() {
  std::vector<Entry> old(entries.size() * 2);
  old.swap(entries);
  for (const Entry& entry : old) {
    if (entry.node) entries[Slot(entry.key)] = entry;
  }
}

void CornerWelder::Add(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (corners.empty()) corners.emplace_back();
  std::vector<Vertex>& piece = corners.back();
  piece.push_back(a);
  piece.push_back(b);
  piece.push_back(c);
}

void CornerWelder::AddPiece(std::vector<Vertex>&& piece) {
  corners.push_back(std::move(piece));
  corners.emplace_back();  // Add appends after this piece
}

VertexNode* CornerWelder::Insert(VertexNode*& root, const Vertex& v) {
  if (VertexNode* found = seen.Find(v)) {
    last = found;
    return found;
  }
  VertexNode* node = Descend(root, v);
  seen.Add(v, node);
  last = node;
  return node;
}

// Finds the node that the octree descent from the root would return, without walking the
// whole (possibly long) path: the descent visits exactly the nodes whose region holds v, in
// creation order, so the first matching one is the earliest-created matching node near v
// whose region holds v, and a new node hangs below the deepest node whose region holds v,
// which a descent from any node on the path reaches.
VertexNode* CornerWelder::Descend(VertexNode*& root, const Vertex& v) {
  const V3D& p = v.position;
  uint32_t found = kNoEntry;
  grid.ForEachCellNear(p, [&](uint32_t head) {
    for (uint32_t k = head; k != kNoEntry; k = nodes[k].cellNext) {
      if (k >= found || !ApproxEqual(nodes[k].position, p)) continue;
      const VertexNode& node = *nodes[k].node;
      if (Holds(node, p) && VerticesMatch(v, node.vertex)) found = k;
    }
  });
  if (found != kNoEntry) return nodes[found].node;

  VertexNode* created = vertexNodes.New();
  created->vertex = v;
  uint32_t& head = grid.Head(p);
  if (!root) {
    const float inf = std::numeric_limits<float>::infinity();
    created->low = {-inf, -inf, -inf};
    created->high = {inf, inf, inf};
    root = created;
  } else {
    // Start as deep on the path as is cheap to find: the newest node of p's own cell whose
    // region holds p (its chain runs newest first), else an ancestor of the previous result.
    VertexNode* node = nullptr;
    for (uint32_t k = head; k != kNoEntry && !node; k = nodes[k].cellNext) {
      if (Holds(*nodes[k].node, p)) node = nodes[k].node;
    }
    // Then the few newest nodes: faces of a strip made in order build long chains, whose deep
    // end the previous result's ancestors reach only from far up (quadratic in the strip).
    const size_t made = nodes.size();
    for (size_t k = made; !node && k > 0 && made - k < kRecentNodes; --k) {
      if (Holds(*nodes[k - 1].node, p)) node = nodes[k - 1].node;
    }
    if (!node) {
      node = last;
      while (node && !Holds(*node, p)) node = node->parent;
      if (!node) node = root;  // the root's region is all of space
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
  created->index = static_cast<uint32_t>(nodes.size());
  nodes.push_back({p, head, created});
  head = created->index;
  return created;
}

void CornerWelder::MergeCorners(DynamicMesh& mesh, uint32_t triangleCount) {
  // Closed surfaces have about half as many vertices as triangles: the tables start at that
  // size instead of growing to it, rehashing every entry at each step.
  const size_t expectedVertices = triangleCount / 2;
  grid = PositionGrid(expectedVertices);
  seen = SeenCorners(expectedVertices);
  nodes.reserve(static_cast<size_t>(triangleCount) * 3 / 4);
  for (const std::vector<Vertex>& piece : corners) {
    for (size_t k = 0; k < piece.size(); k += 3) {
      // This order shapes the octree and so the final vertex order.
      VertexNode* cNode = Insert(mesh.vertexTree, piece[k + 2]);
      VertexNode* bNode = Insert(mesh.vertexTree, piece[k + 1]);
      VertexNode* aNode = Insert(mesh.vertexTree, piece[k]);
      PendingTriangle* triangle = pending.New();
      *triangle = PendingTriangle{aNode, bNode, cNode, nullptr};
      if (mesh.lastPending) {
        mesh.lastPending->next = triangle;
      } else {
        mesh.firstPending = triangle;
      }
      mesh.lastPending = triangle;
    }
  }
  std::vector<std::vector<Vertex>>().swap(corners);
}

void CornerWelder::Weld(DynamicMesh& mesh, uint32_t triangleCount) {
  MergeCorners(mesh, triangleCount);

  // Pre-order: a node, then its children in octant order 0 to 7.
  std::vector<VertexNode*> order;
  std::vector<VertexNode*> stack;
  if (mesh.vertexTree) stack.push_back(mesh.vertexTree);
  while (!stack.empty()) {
    VertexNode* node = stack.back();
    stack.pop_back();
    order.push_back(node);
    for (int octant = 7; octant >= 0; --octant) {
      if (node->children[octant]) stack.push_back(node->children[octant]);
    }
  }
  mesh.vertices = new Vertex[order.size()];
  for (VertexNode* node : order) {
    node->index = mesh.vertexCount;
    mesh.vertices[mesh.vertexCount++] = node->vertex;
  }
  mesh.indices = new uint32_t[3 * static_cast<size_t>(triangleCount)];

  // Each corner's index is the first vertex in pre-order agreeing with it, which need not be
  // its own node. Every vertex is in the creation grid, so the near cells hold all candidates;
  // walking the nodes in creation order keeps the grid accesses coherent.
  std::vector<uint32_t> firstMatch(mesh.vertexCount, DynamicMesh::kNoVertex);
  for (const Entry& entry : nodes) {
    const VertexNode& node = *entry.node;
    uint32_t best = node.index;
    grid.ForEachCellNear(entry.position, [&](uint32_t head) {
      for (uint32_t k = head; k != kNoEntry; k = nodes[k].cellNext) {
        const Entry& other = nodes[k];
        if (other.node->index < best && ApproxEqual(other.position, entry.position) &&
            VerticesMatch(other.node->vertex, node.vertex)) {
          best = other.node->index;
        }
      }
    });
    firstMatch[node.index] = best;
  }
  for (PendingTriangle* t = mesh.firstPending; t; t = t->next) {
    uint32_t* corner = mesh.indices + 3 * static_cast<size_t>(mesh.triangleCount);
    corner[0] = firstMatch[t->a->index];
    corner[1] = firstMatch[t->b->index];
    corner[2] = firstMatch[t->c->index];
    ++mesh.triangleCount;
  }
}
