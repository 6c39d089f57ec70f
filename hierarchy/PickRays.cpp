// Ray picking: the sorted hits of one ray and the search around a click that missed.
#include "hierarchy/PickRays.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "figure/Branch.h"
#include "figure/MyList.h"
#include "posing/Posing.h"
#include "view/Camera.h"

std::vector<Branch*> HitsNearestFirst(Branch* root, const V3D& origin, const V3D& direction) {
  std::vector<Branch*> nodes;
  if (!root) return nodes;
  MyList<Branch*> hits;
  root->Pick(origin, direction, hits);
  std::vector<std::pair<float, Branch*>> order;
  for (MyList<Branch*>::Node* node = hits.first; node; node = node->next) {
    // Starting at infinity puts a node that gets no distance behind those that have one.
    float t = std::numeric_limits<float>::infinity();
    node->value->NearestRayHit(origin, direction, &t);
    order.push_back({t, node->value});
  }
  // Stability keeps the order of Pick among equal distances: distances 5, 2, 5 come out as second,
  // first, third.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& hit : order) nodes.push_back(hit.second);
  return nodes;
}

Branch* PickNearby(Branch* root, const Camera& camera, int x, int y, int width, int height,
                   int radius) {
  if (!root || width <= 0 || height <= 0) return nullptr;
  constexpr double kTurn = 6.283185307179586;
  // The rings start at one pixel, so (x, y) itself is not tried and a radius of 0 finds nothing.
  // The sample count follows the circumference: r = 10 gives ceil(62.8) = 63, while r = 1 gives 7,
  // raised to 8.
  for (int r = 1; r <= radius; ++r) {
    // Samples at most a pixel apart along the ring, so that a part one pixel wide is met.
    const int samples = std::max(8, static_cast<int>(std::ceil(kTurn * r)));
    Branch* best = nullptr;
    float bestDepth = std::numeric_limits<float>::infinity();
    for (int k = 0; k < samples; ++k) {
      const double angle = kTurn * k / samples;
      const long px = std::lround(x + r * std::cos(angle));
      const long py = std::lround(y + r * std::sin(angle));
      // Samples outside the client are dropped before the narrowing to 16 bits below, so a click
      // near an edge searches only the part of the ring that is inside.
      if (px < 0 || py < 0 || px >= width || py >= height) continue;
      V3D origin, direction;
      camera.PickRay(PixelsToNdc(static_cast<int16_t>(px), static_cast<int16_t>(py), width, height),
                     origin, direction);
      MyList<Branch*> hits;
      root->Pick(origin, direction, hits);
      for (MyList<Branch*>::Node* node = hits.first; node; node = node->next) {
        float t = std::numeric_limits<float>::infinity();
        node->value->NearestRayHit(origin, direction, &t);
        // The first hit is taken even when its distance is still infinity, which no comparison
        // with bestDepth would accept. On equal distances the earlier hit stays.
        if (!best || t < bestDepth) {
          best = node->value;
          bestDepth = t;
        }
      }
    }
    // Decided only after the whole ring, so depth chooses among the parts on one ring, but a part
    // on a smaller ring wins over one closer to the camera on a larger ring.
    if (best) return best;
  }
  return nullptr;
}
