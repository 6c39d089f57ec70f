// The one InputState of the process.
#include "platform/InputState.h"

#include "platform/KeyBindings.h"

InputState inputState;

void ReleaseKeys(InputState& state) {
  for (const KeyBinding& binding : kKeyBindings) state.*binding.flag = false;
}
