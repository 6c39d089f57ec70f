// The posing keys: CTRL+Z/Y undo and redo, CTRL+S/L the pose file, R, M, I, J, P, X and G.
#include "posing/PoseKeys.h"

#include "posing/PoseTool.h"

void PoseKeys::Handle(const InputState& input, PoseTool& tool, Branch* selection,
                      bool collisions) {
  const bool z = zKey.Pressed(input.zDown);
  const bool y = yKey.Pressed(input.yDown);
  const bool s = sKey.Pressed(input.sDown);
  const bool l = lKey.Pressed(input.lDown);
  const bool r = rKey.Pressed(input.rDown);
  const bool m = mKey.Pressed(input.mDown);
  const bool i = iKey.Pressed(input.iDown);
  const bool j = jKey.Pressed(input.jDown);
  const bool p = pKey.Pressed(input.pDown);
  const bool x = xKey.Pressed(input.xDown);
  const bool g = gKey.Pressed(input.gDown);
  // A drag is one step: nothing may change the pose under it.
  if (input.leftDown) return;
  const bool ctrl = input.ctrlDown;
  const bool shift = input.shiftDown;
  if (ctrl && z) {
    if (shift) {
      tool.Redo();
    } else {
      tool.Undo();
    }
  }
  if (ctrl && y) tool.Redo();
  // With SHIFT the window asks for a name: the library saves, not this key.
  if (ctrl && s && !shift) tool.SavePose(tool.PosePath());
  if (ctrl && l) tool.LoadPose(tool.PosePath());
  if (!ctrl && r) {
    if (shift) {
      tool.ResetAll();
    } else {
      tool.ResetNode(selection, collisions);
    }
  }
  if (!ctrl && m) tool.Mirror(selection, collisions);
  if (!ctrl && i) tool.ToggleIk();
  if (!ctrl && j) tool.ToggleLimits();
  if (!ctrl && x) tool.ToggleSymmetry();
  if (!ctrl && g) tool.DropToFloor();
  if (!ctrl && p) {
    if (shift) {
      tool.ClearPins();
    } else {
      tool.TogglePin(selection);
    }
  }
}
