// One run's window system: SDL video, the main window's events, the main window with its
// interface, and the Application built in it; everything it started is shut down once, when
// it goes.
#pragma once

#include "platform/InputState.h"

struct Options;
class Application;

class VideoSession {
 public:
  VideoSession() = default;
  // Releases the Application, the window's interface and the video, when Start made the window.
  ~VideoSession();
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;

  // Starts the video (offscreen for an export unless a driver is asked for), routes the main
  // window's events, makes the window with at most the samples asked for (says what was
  // granted with --yes), and builds app (the program's one) for options. False when the
  // video or the window cannot be started: the run then ends with status 255.
  bool Start(const Options& options, Application& app);
  // The levels as the main window's events leave them (nothing of the mouse and keys during
  // a replay, which owns the input).
  InputState& LiveInput() { return liveInput; }

 private:
  bool windowMade = false;
  InputState liveInput;
  // A replay's live mouse and keys go here, where no update step reads them.
  InputState ignoredInput;
};
