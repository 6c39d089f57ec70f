// Welding of a mesh being built: the corners of its triangles, in the order added, run
// through a merging octree; each corner then names the first vertex in the tree's pre-order
// that agrees with it within the tolerance. The triangles themselves are DynamicMesh's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Vertex.h"
#include "mesh/VertexMatch.h"

class DynamicMesh;

// Creation only: one merged corner in the octree, with eight children (one per octant: 1 if
// x is greater, + 2 if y is greater, + 4 if z is greater than this node's position). Nodes
// and pending triangles live in blocks that the welder frees all at once. A node starts a
// cache line: a descent step reads its position and one child, which then share the fewest
// lines.
struct alignas(64) VertexNode {
  Vertex vertex;
  VertexNode* children[8] = {};
  VertexNode* parent = nullptr;
  // The region of space whose corners descend through this node: low < p <= high per axis.
  V3D low = kZero;
  V3D high = kZero;
  uint32_t index = 0;  // creation number while creating, place in the pre-order after EndCreate
};

// Creation only: a triangle waiting for EndCreate, corners in the order given.
struct PendingTriangle {
  VertexNode* a = nullptr;
  VertexNode* b = nullptr;
  VertexNode* c = nullptr;
  PendingTriangle* next = nullptr;
};

class CornerWelder {
 public:
  // Keeps the corners of triangle a, b, c (already checked) after those kept so far.
  void Add(const Vertex& a, const Vertex& b, const Vertex& c);
  // Keeps whole triangles' corners, three each, as one piece after those kept so far.
  void AddPiece(std::vector<Vertex>&& corners);
  // Welds the kept corners of triangleCount triangles into mesh: its vertexTree and pending
  // list hold the octree and the triangles meanwhile (in blocks of this welder, so they are
  // dangling once it goes); vertices (pre-order), vertexCount, indices and triangleCount
  // receive the result, new arrays that the mesh owns.
  void Weld(DynamicMesh& mesh, uint32_t triangleCount);

 private:
  // Blocks that double from a few elements up to a few thousand: a million corners would
  // otherwise be a million small allocations, and a mesh of four triangles takes no more
  // than its handful of elements' room.
  template <typename T>
  class Arena {
   public:
    T* New() {
      if (used == room) {
        room = blocks.empty() ? kFirstBlock : (room < kLargestBlock ? 2 * room : kLargestBlock);
        blocks.emplace_back(new T[room]);
        used = 0;
      }
      return &blocks.back()[used++];
    }

   private:
    static constexpr size_t kFirstBlock = 8;
    static constexpr size_t kLargestBlock = 4096;
    std::vector<std::unique_ptr<T[]>> blocks;
    size_t room = 0;  // elements in the newest block
    size_t used = 0;
  };

  // Corners inserted before, by their exact bits. A corner equal to an earlier one gets the
  // same node: nodes are only ever added below the end of a descent path, so the earlier
  // descent's result is still the first match on the path.
  class SeenCorners {
   public:
    explicit SeenCorners(size_t expectedEntries = 0);
    VertexNode* Find(const Vertex& v) const;
    void Add(const Vertex& v, VertexNode* node);

   private:
    struct Entry {
      Vertex key;
      VertexNode* node = nullptr;
    };
    size_t Slot(const Vertex& v) const;
    void Grow();

    std::vector<Entry> entries;
    size_t used = 0;
  };

  struct Entry {
    V3D position;
    uint32_t cellNext;  // next creation number in the same grid cell
    VertexNode* node;
  };

  // The node the octree descent from root returns for v (merging it or adding a node).
  VertexNode* Insert(VertexNode*& root, const Vertex& v);
  VertexNode* Descend(VertexNode*& root, const Vertex& v);
  // Runs the kept corners through the octree in the order they were added.
  void MergeCorners(DynamicMesh& mesh, uint32_t triangleCount);

  PositionGrid grid;
  SeenCorners seen;
  std::vector<Entry> nodes;  // by creation number
  Arena<VertexNode> vertexNodes;
  Arena<PendingTriangle> pending;
  // a, b, c of every triangle added, in pieces in the order added; merged by Weld.
  std::vector<std::vector<Vertex>> corners;
  VertexNode* last = nullptr;  // the previous result: its path is usually close to the next
};
