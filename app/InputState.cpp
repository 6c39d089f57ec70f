// The one InputState of the process.
#include "app/InputState.h"

InputState inputState;
