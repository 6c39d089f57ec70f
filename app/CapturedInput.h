// In a replay the recording's mouse reaches ImGui first, as live events do: a press that
// ImGui takes (over its windows, or while it holds the mouse) is hidden from the scene until
// its release, and so is the wheel over ImGui. A pure rule, tested without a window.
#pragma once

#include "platform/InputState.h"

class CapturedInput {
 public:
  // overImGui: the mouse lies on an ImGui window of the last frame; imguiHoldsMouse: ImGui
  // wanted the mouse in its last frame. Changes *state to what the scene may see.
  void Apply(bool overImGui, bool imguiHoldsMouse, InputState* state);

 private:
  struct Button {
    bool wasDown = false;
    bool hidden = false;
    void Filter(bool taken, bool* down);
  };
  Button left, right, middle;
};
