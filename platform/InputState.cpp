// The one InputState of the process.
#include "platform/InputState.h"

InputState inputState;

void ReleaseKeys(InputState& state) {
  for (bool InputState::*flag : kInputFlags) {
    if (!IsMouseButton(flag)) state.*flag = false;
  }
}
