// The frame loop of a run with a window, live or replayed.
#pragma once

#include "platform/InputState.h"

struct Options;
class Application;
class InputPlayer;
class InputRecorder;

// Runs until the quit request (or an update asking to end, or the last of --frames, or the
// last step of the replay). liveInput is what the main window's events leave; player is null
// for live input, recorder null when not recording. Interactively (neither, and no --frames)
// a turn draws only when the picture changed and the loop waits for events in between; the
// other runs draw every turn, as a replay must. False when the screenshot asked for could not
// be written.
bool RunFrameLoop(Application& app, const Options& options, InputState& liveInput,
                  InputPlayer* player, InputRecorder* recorder, int* framesDrawn);
