// The position hash grid: cells wider than the tolerance, open addressing with a hash that
// keeps blocks of 4 x 4 x 4 neighbouring cells together.
#include "mesh/VertexMatch.h"

namespace {
// Wider than kCellReach, so a point's reach spans at most two cells per axis.
constexpr double kCellsPerUnit = 100.0;
}  // namespace

int32_t CellCoordinate(double v) {
  double c = v * kCellsPerUnit;
  if (c > -2e9 && c < 2e9) {
    // floor without the library call: truncation, one down for negative fractions.
    int64_t i = static_cast<int64_t>(c);
    if (static_cast<double>(i) > c) --i;
    return static_cast<int32_t>(i);
  }
  c = std::floor(c);
  // Clamping is monotone, so huge coordinates still land in the same or a neighbouring cell.
  if (c > 2e9) c = 2e9;
  if (c < -2e9) c = -2e9;
  return static_cast<int32_t>(c);
}

uint64_t CellHash(int32_t x, int32_t y, int32_t z) {
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(x >> 2)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(y >> 2)) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(z >> 2)) * 0x165667B19E3779F9ull + (h >> 32);
  h ^= h >> 31;
  uint64_t inBlock = static_cast<uint64_t>((x & 3) | ((y & 3) << 2) | ((z & 3) << 4));
  return (h << 6) | inBlock;
}

PositionGrid::PositionGrid(size_t expectedEntries) {
  size_t size = 64;
  while (size < 2 * expectedEntries) size *= 2;
  cells_.assign(size, Cell{0, 0, 0, kNoEntry});
}

size_t PositionGrid::Find(int32_t x, int32_t y, int32_t z) const {
  size_t mask = cells_.size() - 1;
  for (size_t i = CellHash(x, y, z) & mask;; i = (i + 1) & mask) {
    const Cell& cell = cells_[i];
    if (cell.head == kNoEntry || (cell.x == x && cell.y == y && cell.z == z)) return i;
  }
}

void PositionGrid::Grow() {
  std::vector<Cell> old;
  old.swap(cells_);
  cells_.assign(old.size() * 2, Cell{0, 0, 0, kNoEntry});
  for (const Cell& cell : old) {
    if (cell.head != kNoEntry) cells_[Find(cell.x, cell.y, cell.z)] = cell;
  }
}

uint32_t& PositionGrid::Head(V3D p) {
  if (2 * (used_ + 1) > cells_.size()) Grow();
  int32_t x = CellCoordinate(p.x), y = CellCoordinate(p.y), z = CellCoordinate(p.z);
  Cell& cell = cells_[Find(x, y, z)];
  if (cell.head == kNoEntry) {
    cell = Cell{x, y, z, kNoEntry};
    ++used_;
  }
  return cell.head;
}
