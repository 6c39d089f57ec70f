// The split rule of skinned meshes: which joint a triangle follows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "import/DominantJoint.h"

namespace {
// Joints 0 ── 1 ── 2 in a chain, and joint 3 beside joint 1 (same depth).
const std::vector<int> kDepth = {0, 1, 2, 1};

// A triangle has one list of joint and weight pairs per corner, and a list may be empty.
// `expected` is an index into kDepth, or -1 when no joint has a usable weight.
struct Row {
  const char* name;
  std::vector<JointWeight> corners[3];
  int expected;
};

TEST(DominantJoint, FollowsTheLargestSummedShareWithTiesToTheRoot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the rounding row both joints sum to 1.5, but joint 0 adds 0.3 + 0.7 + 0.5 and joint 2 adds
  // 0.7 + 0.3 + 0.5, so the float sums may differ in the last bit. Joint 0 at depth 0 must still
  // win over joint 2 at depth 2. Joint 9 lies outside the four entries of kDepth, so even a sum of
  // 2 loses to the 0.1 of joint 2.
  const Row rows[] = {
      {"one joint everywhere", {{{1, 1.0f}}, {{1, 1.0f}}, {{1, 1.0f}}}, 1},
      // 0.6 + 0.6 + 0 for joint 2 against 0.4 + 0.4 + 1 for joint 1.
      {"summed over corners, not by corner majority",
       {{{1, 0.4f}, {2, 0.6f}}, {{1, 0.4f}, {2, 0.6f}}, {{1, 1.0f}}}, 1},
      {"clear majority", {{{0, 0.2f}, {1, 0.8f}}, {{0, 0.3f}, {1, 0.7f}}, {{1, 1.0f}}}, 1},
      {"tie goes to the joint nearer the root",
       {{{1, 0.5f}, {2, 0.5f}}, {{1, 0.5f}, {2, 0.5f}}, {{1, 0.5f}, {2, 0.5f}}}, 1},
      {"tie within rounding still a tie",
       {{{0, 0.3f}, {2, 0.7f}}, {{0, 0.7f}, {2, 0.3f}}, {{0, 0.5f}, {2, 0.5f}}}, 0},
      {"tie at equal depth goes to the joint listed first",
       {{{3, 0.5f}, {1, 0.5f}}, {{3, 0.5f}, {1, 0.5f}}, {{3, 0.5f}, {1, 0.5f}}}, 1},
      {"all weights zero", {{{0, 0.0f}}, {{1, 0.0f}}, {}}, -1},
      {"no influences at all", {{}, {}, {}}, -1},
      {"negative and not-a-number weights count for nothing",
       {{{0, -5.0f}, {2, 0.1f}}, {{0, nan}}, {{0, std::numeric_limits<float>::infinity()}}}, 2},
      {"a joint past the skin's list counts for nothing", {{{9, 1.0f}}, {{9, 1.0f}}, {{2, 0.1f}}}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DominantJoint(row.corners, kDepth), row.expected);
  }
}
}  // namespace
