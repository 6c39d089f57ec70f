// Clicks that miss every part: one a few pixels off a finger picks the finger, one on the
// empty floor far from every part picks nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "hierarchy/PickRays.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/PosingHelpers.h"

namespace {
constexpr int kClient = 200;

// The mannequin from the front, 40 units away: a finger is two or three pixels wide.
class NearPick : public MannequinTest {
 protected:
  void SetUp() override {
    MannequinTest::SetUp();
    camera = MakeCamera({40, 0, 8}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    camera.xScale = camera.yScale = 4.0f;
    figure->SetView(&camera, kClient, kClient);
    Step();
  }
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Click(int x, int y) {
    inputState.mouseX = static_cast<int16_t>(x);
    inputState.mouseY = static_cast<int16_t>(y);
    Step();
    inputState.leftDown = true;
    Step();
    inputState.leftDown = false;
    Step();
  }
  std::vector<Branch*> HitsAt(int x, int y) const {
    V3D origin, direction;
    camera.PickRay(PixelsToNdc(static_cast<int16_t>(x), static_cast<int16_t>(y), kClient, kClient),
                   origin, direction);
    return HitsNearestFirst(figure->root, origin, direction);
  }
  void PixelOf(V3D p, int* x, int* y) const {
    const V3D d = p - camera.eye;
    const float depth = Dot(d, camera.forward);
    *x = static_cast<int>(std::lround((Dot(d, camera.right) / depth * camera.xScale + 1) / 2 * kClient));
    *y = static_cast<int>(std::lround((1 - Dot(d, camera.up) / depth * camera.yScale) / 2 * kClient));
  }
  Camera camera;
};
}  // namespace

TEST_F(NearPick, AClickFourPixelsOffAFingerPicksIt) {
  // Down the screen from the middle finger's last joint to the first pixel past its tip.
  Branch* finger = Node("middle_3_ball_l");
  const float* m = finger->GetMatrix();
  int x = 0, y = 0;
  PixelOf({m[12], m[13], m[14]}, &x, &y);
  ASSERT_FALSE(HitsAt(x, y).empty()) << "the finger's joint is on the screen";
  std::vector<Branch*> last;
  while (y < kClient && !HitsAt(x, y).empty()) last = HitsAt(x, y++);
  ASSERT_FALSE(last.empty());
  ASSERT_LT(y + 3, kClient);
  // Four pixels below the last pixel of the finger: nothing is under the mouse there.
  ASSERT_TRUE(HitsAt(x, y + 3).empty());
  Click(x, y + 3);
  ASSERT_NE(figure->current, nullptr);
  // A fingertip of that hand: the middle and ring fingers' tips end side by side there.
  const std::string name = NodeName(figure->current);
  EXPECT_NE(name.find("_3_ball_l"), std::string::npos) << name;
}

TEST_F(NearPick, AClickOnTheEmptyFloorFarFromPartsPicksNothing) {
  figure->SetSelection(Node("head_ball"));
  struct Row {
    const char* name;
    int x, y;
  };
  const Row rows[] = {{"bottom left", 6, kClient - 6}, {"top right", kClient - 6, 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(HitsAt(row.x, row.y).empty());
    Click(row.x, row.y);
    EXPECT_EQ(figure->current, nullptr);
  }
}

// Past the radius, a click near a part is still a miss.
TEST_F(NearPick, TheNearestPartWithinTheRadiusOnly) {
  Branch* finger = Node("middle_3_ball_l");
  const float* m = finger->GetMatrix();
  int x = 0, y = 0;
  PixelOf({m[12], m[13], m[14]}, &x, &y);
  while (y < kClient && !HitsAt(x, y).empty()) ++y;
  EXPECT_NE(PickNearby(figure->root, camera, x, y + 5, kClient, kClient, 6), nullptr);
  EXPECT_EQ(PickNearby(figure->root, camera, x, y + 9, kClient, kClient, 6), nullptr);
}
