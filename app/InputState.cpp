// The one InputState of the process.
#include "app/InputState.h"

// Defines the process-wide input levels and a way to release the keys that leaves mouse position,
// buttons and wheel untouched.
InputState inputState;

void ReleaseKeys(InputState& state) {
  state.ctrlDown = state.f1Down = state.f2Down = false;
  state.shiftDown = state.zDown = state.yDown = state.sDown = false;
  state.lDown = state.rDown = state.mDown = state.f12Down = false;
  state.key1Down = state.key3Down = state.key5Down = state.key7Down = false;
}
