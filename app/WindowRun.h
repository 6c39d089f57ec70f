// The runs with a window: the interactive run (live input, maybe recorded) and the replay run
// (--play), each through the frame loop to the lines and status a script reads.
#pragma once

#include "platform/InputState.h"

struct Options;
class Application;
class InputPlayer;
class InputRecorder;

// Opens the --record file once the figure is loaded, when every file it read is known. 0 when
// it is open; else the run ends at once with the returned status and the reason printed: 2
// for a file that is one of the run's inputs or cannot be made, 1 when its first write (the
// header) failed, as every later failed write ends the run.
int OpenRecording(const Application& app, const Options& options, InputRecorder* recorder);
// Live input from liveInput until the window closes (or the last of --frames). The status:
// 0, or 1 when the screenshot was not written, the start pose failed or the recording is
// incomplete.
int RunInteractive(Application& app, const Options& options, InputState& liveInput,
                   InputRecorder& recorder);
// The update steps read player's recording until its last step; the status as above.
int RunReplay(Application& app, const Options& options, InputState& liveInput,
              InputPlayer& player, InputRecorder& recorder);
