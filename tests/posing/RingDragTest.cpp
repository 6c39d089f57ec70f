// Dragging by the rotation rings on a small figure: O shows them, a ring under the press
// takes it from the parts behind, and a ring's drag turns the part about that one axis, as
// one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "posing/RotationRings.h"
#include "support/Approx.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {

constexpr int kClient = 400;

struct Pixel {
  int16_t x, y;
};

// The arm figure seen from the front on a 400 x 400 client: the arm's pivot, the ball at
// (0, 0, 1), is in the middle; the rings (60 px, 6 units) reach over the body below it.
class RingDragTest : public ArmFigureTest {
 protected:
  void SetUp() override {
    ArmFigureTest::SetUp();
    camera.aspect = 1.0f;
    camera.distance = 20.0f;
    figure->SetView(&camera, kClient, kClient);
    Step();
  }
  void Step() { figure->Update(inputState, camera.eye, camera.forward, 0.1f); }
  void Mouse(Pixel at, bool left) {
    inputState.mouseX = at.x;
    inputState.mouseY = at.y;
    inputState.leftDown = left;
    Step();
  }
  void PressO() {
    inputState.oDown = true;
    Step();
    inputState.oDown = false;
    Step();
  }
  Rings ArmRings() {
    figure->root->UpdateMatrices();
    return RingsAbout(arm->GetMatrix(), camera, kClient, figure->input.rings.axes);
  }
  Pixel ToPixel(V3D p) {
    V2D ndc;
    EXPECT_TRUE(ProjectToNdc(camera, p, &ndc));
    return {static_cast<int16_t>(std::lround((ndc.x + 1.0f) * 0.5f * kClient)),
            static_cast<int16_t>(std::lround((1.0f - ndc.y) * 0.5f * kClient))};
  }
  // A stretch of ring r on screen that the hit test gives to r alone: its start, and three
  // points on along the ring, the last at least 15 px away.
  bool RingStretch(int r, std::vector<Pixel>* stretch) {
    const Rings rings = ArmRings();
    const auto points = RingPoints(rings[r]);
    for (int i = 0; i + 6 < kRingSegments; ++i) {
      const Pixel start = ToPixel(points[i]);
      const Pixel end = ToPixel(points[i + 6]);
      const V2D ndc = PixelsToNdc(start.x, start.y, kClient, kClient);
      if (start.x < 0 || start.y < 0 || start.x >= kClient || start.y >= kClient) continue;
      if (HitRing(rings, camera, ndc, kClient, kClient) != r) continue;
      if (std::hypot(end.x - start.x, end.y - start.y) < 15.0) continue;
      *stretch = {start, ToPixel(points[i + 2]), ToPixel(points[i + 4]), end};
      return true;
    }
    return false;
  }
  void DragAlong(const std::vector<Pixel>& stretch) {
    Mouse(stretch[0], false);
    Mouse(stretch[0], true);
    for (size_t i = 1; i < stretch.size(); ++i) Mouse(stretch[i], true);
    Mouse(stretch.back(), false);
  }
};

TEST_F(RingDragTest, EachRingTurnsAboutItsOneAxisAsOneUndoStep) {
  // Turned first, so that the part's own axes are not the view's.
  ASSERT_TRUE(figure->tool.TurnAbout(arm, Normalize(V3D{1, 2, 3}), 0.6f, false));
  PressO();
  ASSERT_EQ(figure->input.rings.axes, RingAxes::kLocal);
  for (RingAxes axes : {RingAxes::kLocal, RingAxes::kView}) {
    if (axes == RingAxes::kView) PressO();
    ASSERT_EQ(figure->input.rings.axes, axes);
    for (int r = 0; r < kRingCount; ++r) {
      SCOPED_TRACE(testing::Message() << (axes == RingAxes::kView ? "view" : "local")
                                      << " ring " << r);
      const Ring ring = ArmRings()[r];
      std::vector<Pixel> stretch;
      ASSERT_TRUE(RingStretch(r, &stretch));
      float before[16], body[16];
      MatrixCopy(arm->GetMatrix(), before);
      MatrixCopy(figure->root->GetMatrix(), body);
      const size_t steps = figure->tool.history.UndoSteps();
      Branch* selected = figure->current;
      DragAlong(stretch);
      EXPECT_EQ(figure->current, selected);
      figure->root->UpdateMatrices();
      const float* after = arm->GetMatrix();
      float turn[16];
      TurnBetween(before, after, turn);
      // The axis stays where it is and the turn is more than noise.
      ExpectNear(TransformDirection(turn, ring.axis), ring.axis, 1e-4f);
      const float cosine = 0.5f * (turn[0] + turn[5] + turn[10] - 1.0f);
      EXPECT_LT(cosine, std::cos(0.05f));
      ExpectNear(Translation(after), Translation(before));
      ExpectMatrixNear(figure->root->GetMatrix(), body, 0.0f);
      EXPECT_EQ(figure->tool.history.UndoSteps(), steps + 1);
      ASSERT_TRUE(figure->Undo());
      figure->root->UpdateMatrices();
      ExpectMatrixNear(arm->GetMatrix(), before, 1e-5f);
    }
  }
}

// A press on a ring where the body lies behind it is the ring's: the selection stays. With
// the rings off the same click selects the body.
TEST_F(RingDragTest, ARingIsHitBeforeThePartsBehindIt) {
  PressO();
  const Ring ring = ArmRings()[1];  // facing the view: a circle about the middle
  const V3D overBody = ring.centre + ring.radius * V3D{std::cos(-1.4f), 0, std::sin(-1.4f)};
  const Pixel at = ToPixel(overBody);
  ASSERT_EQ(HitRing(ArmRings(), camera, PixelsToNdc(at.x, at.y, kClient, kClient), kClient,
                    kClient),
            1);
  Mouse(at, false);
  Mouse(at, true);
  Mouse(at, false);
  EXPECT_EQ(figure->current, arm);
  PressO();
  PressO();
  ASSERT_EQ(figure->input.rings.axes, RingAxes::kOff);
  Mouse(at, true);
  Mouse(at, false);
  EXPECT_EQ(figure->current, figure->root);
}

// The ring under the mouse is lit only while the rings show.
TEST_F(RingDragTest, HoverHighlightsOnlyWhenShown) {
  EXPECT_EQ(figure->input.rings.axes, RingAxes::kOff);
  EXPECT_EQ(figure->input.rings.Highlighted(), kNoRing);
  Mouse({200, 140}, false);
  EXPECT_EQ(figure->input.rings.Highlighted(), kNoRing);
  PressO();
  Mouse({200, 170}, false);
  EXPECT_EQ(figure->input.rings.Highlighted(), 0);  // the X ring's line, edge-on
}

}  // namespace

// CTRL+O opens the figure chooser (the window's matter): the rings stay as they are.
TEST_F(RingDragTest, CtrlOLeavesTheRingsAlone) {
  ASSERT_EQ(figure->input.rings.axes, RingAxes::kOff);
  inputState.ctrlDown = true;
  PressO();
  EXPECT_EQ(figure->input.rings.axes, RingAxes::kOff);
  inputState.ctrlDown = false;
  PressO();
  EXPECT_EQ(figure->input.rings.axes, RingAxes::kLocal);
}
