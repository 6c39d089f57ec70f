// First-match search over a hash grid of vertex positions: each vertex only meets the
// vertices of the one to eight cells its tolerance reaches, instead of every earlier vertex.
#include "mesh/VertexMatch.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// The cell is wider than the reach, so a vertex's reach spans at most two cells per axis.
constexpr double kCell = 0.004;
// A float difference of at most 0.001 is a real difference below this, at any magnitude.
constexpr double kReach = 0.0011;

int64_t CellOf(double v) {
  double c = std::floor(v / kCell);
  // Clamping is monotone, so huge coordinates still land in the same or a neighbouring cell.
  if (c > 4e18) c = 4e18;
  if (c < -4e18) c = -4e18;
  return static_cast<int64_t>(c);
}

struct Cell {
  int64_t x, y, z;
  uint32_t head;  // smallest vertex index in the cell; the rest follow through next
};

class Grid {
 public:
  explicit Grid(uint32_t count) {
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(count)) size *= 2;
    cells_.assign(size, Cell{0, 0, 0, kNone});
    mask_ = size - 1;
  }

  // The slot of the cell, or the empty slot where it belongs.
  Cell& Slot(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h >> 32);
    h ^= h >> 31;
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Cell& cell = cells_[i];
      if (cell.head == kNone || (cell.x == x && cell.y == y && cell.z == z)) return cell;
    }
  }

 private:
  std::vector<Cell> cells_;
  size_t mask_;
};

bool Finite(const Vertex& v) { return IsFinite(v.position) && IsFinite(v.normal); }

}  // namespace

std::vector<uint32_t> FirstMatchingVertices(const Vertex* vertices, uint32_t count) {
  std::vector<uint32_t> first(count, kNone);
  std::vector<uint32_t> next(count, kNone);
  Grid grid(count);
  // Inserting from the back keeps every cell's chain in ascending index order.
  for (uint32_t k = count; k-- > 0;) {
    const V3D& p = vertices[k].position;
    if (!Finite(vertices[k])) continue;
    Cell& cell = grid.Slot(CellOf(p.x), CellOf(p.y), CellOf(p.z));
    if (cell.head == kNone) {
      cell.x = CellOf(p.x);
      cell.y = CellOf(p.y);
      cell.z = CellOf(p.z);
    }
    next[k] = cell.head;
    cell.head = k;
  }
  for (uint32_t k = 0; k < count; ++k) {
    if (!Finite(vertices[k])) continue;
    const V3D& p = vertices[k].position;
    int64_t x0 = CellOf(p.x - kReach), x1 = CellOf(p.x + kReach);
    int64_t y0 = CellOf(p.y - kReach), y1 = CellOf(p.y + kReach);
    int64_t z0 = CellOf(p.z - kReach), z1 = CellOf(p.z + kReach);
    uint32_t best = kNone;
    for (int64_t x = x0; x <= x1; ++x) {
      for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t z = z0; z <= z1; ++z) {
          // The scan must return the first match in vertex order, so each chain is walked
          // only below the best index found so far.
          for (uint32_t j = grid.Slot(x, y, z).head; j < best; j = next[j]) {
            if (VerticesMatch(vertices[j], vertices[k])) {
              best = j;
              break;
            }
          }
        }
      }
    }
    first[k] = best;
  }
  return first;
}
