// The corner comparison shared by the merging octree and EndCreate, and a hash grid over
// positions that finds every point within the tolerance of a point without a linear scan.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/Vertex.h"

// All six components agree within 0.001 (never true for a non-finite component).
inline bool VerticesMatch(const Vertex& a, const Vertex& b) {
  constexpr float t = kCompareTolerance;
  return std::fabs(a.position.x - b.position.x) <= t &&
         std::fabs(a.position.y - b.position.y) <= t &&
         std::fabs(a.position.z - b.position.z) <= t && std::fabs(a.normal.x - b.normal.x) <= t &&
         std::fabs(a.normal.y - b.normal.y) <= t && std::fabs(a.normal.z - b.normal.z) <= t;
}

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// How far around a point the cells that can hold its matches reach: a little more than the
// tolerance, because a float difference of at most 0.001 is a real difference below this at
// any magnitude, and the cell arithmetic in doubles must not lose a partner to rounding.
constexpr double kCellReach = 0.0011;

// Integer cell of one coordinate; cells are wider than the tolerance. Coordinates beyond
// about 2e7 share the outermost cells, which costs speed but never a match.
int32_t CellCoordinate(double v);
// A hash that keeps neighbouring cells in neighbouring slots, so a coherent walk over a
// surface stays in cache.
uint64_t CellHash(int32_t x, int32_t y, int32_t z);

// Cubic cells over positions, each holding the head of a chain of entry numbers that the
// caller links. The points that can match p lie in the one to eight cells that
// ForEachCellNear visits. The one neighbourhood walk of the mesh code and the outlines.
class PositionGrid {
 public:
  explicit PositionGrid(size_t expectedEntries = 0);
  // The chain head of p's cell, kNoEntry for a new cell. p must be finite, and the caller
  // links an entry at once: a cell left empty would end later searches early.
  uint32_t& Head(V3D p);
  // Calls visit(head) for every non-empty cell within the tolerance of p (finite).
  template <typename Visit>
  void ForEachCellNear(V3D p, Visit visit) const;

 private:
  struct Cell {
    int32_t x, y, z;
    uint32_t head;  // kNoEntry marks an unused slot
  };
  size_t Find(int32_t x, int32_t y, int32_t z) const;
  void Grow();

  std::vector<Cell> cells_;
  size_t used_ = 0;
};

template <typename Visit>
void PositionGrid::ForEachCellNear(V3D p, Visit visit) const {
  int32_t x0 = CellCoordinate(p.x - kCellReach), x1 = CellCoordinate(p.x + kCellReach);
  int32_t y0 = CellCoordinate(p.y - kCellReach), y1 = CellCoordinate(p.y + kCellReach);
  int32_t z0 = CellCoordinate(p.z - kCellReach), z1 = CellCoordinate(p.z + kCellReach);
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t z = z0; z <= z1; ++z) {
        const Cell& cell = cells_[Find(x, y, z)];
        if (cell.head != kNoEntry) visit(cell.head);
      }
    }
  }
}
