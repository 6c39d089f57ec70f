// The rule that splits a skinned mesh into rigid parts: which joint a triangle follows.
#pragma once

#include <cstdint>
#include <vector>

// One corner's influence: a joint (its place in the skin's joint list) and its weight.
struct JointWeight {
  uint32_t joint = 0;
  float weight = 0.0f;
};

// The joint holding the largest share of the three corners' weights summed (sums within
// 1e-5 of each other count as equal: the one with the smaller depth wins, then the one
// listed first in the skin). depth[j] is joint j's distance from the root of the tree.
// Weights that are not positive and finite, and joints past depth's end, count for nothing;
// -1 when nothing is left.
int DominantJoint(const std::vector<JointWeight> corners[3], const std::vector<int>& depth);
