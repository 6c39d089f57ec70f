// Replayed input and ImGui: presses ImGui takes are hidden from the scene until released,
// presses the scene took stay the scene's wherever the mouse goes.
#include <gtest/gtest.h>

#include <vector>

#include "app/CapturedInput.h"

namespace {
// Feeds scripted frames to CapturedInput::Apply and checks what it leaves in InputState for the
// scene. The steps of a row share one CapturedInput, so the owner of a press carries over from
// step to step, while each row starts with a new one.
struct Step {
  bool left;
  bool overImGui;
  bool imguiHolds;
  bool sceneSeesLeft;
};
}  // namespace

TEST(CapturedInput, ThePressDecidesWhoOwnsTheButtonUntilItsRelease) {
  struct Row {
    const char* name;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"a click on the panel",
       {{false, true, true, false}, {true, true, true, false}, {false, true, true, false}}},
      {"a drag from the panel into the scene",
       {{true, true, true, false}, {true, false, true, false}, {true, false, false, false},
        {false, false, false, false}}},
      {"a drag from the scene over the panel",
       {{true, false, false, true}, {true, true, false, true}, {true, true, true, true},
        {false, true, true, false}}},
      {"a click in the scene after one on the panel",
       {{true, true, true, false}, {false, false, false, false}, {true, false, false, true}}},
  };
  // In the drag from the scene, step three has both ImGui flags set and still expects the button
  // to be visible, because the press began with both clear. Step order within a row therefore
  // matters.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CapturedInput captured;
    int index = 0;
    for (const Step& step : row.steps) {
      SCOPED_TRACE(index++);
      // A new state each step, so a button hidden by the previous Apply cannot leak into this
      // check.
      InputState state;
      state.leftDown = step.left;
      captured.Apply(step.overImGui, step.imguiHolds, &state);
      EXPECT_EQ(state.leftDown, step.sceneSeesLeft);
    }
  }
}

TEST(CapturedInput, TheWheelOverImGuiIsImGuis) {
  CapturedInput captured;
  InputState state;
  state.wheel = 2;
  captured.Apply(true, false, &state);
  EXPECT_EQ(state.wheel, 0);
  // Set again because the first Apply zeroed it. imguiHolds is false in both calls, so overImGui
  // alone makes the difference.
  state.wheel = -1;
  captured.Apply(false, false, &state);
  EXPECT_EQ(state.wheel, -1);
}
