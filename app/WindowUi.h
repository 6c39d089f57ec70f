// The interface drawn in the main window over the scene: the status line and the ErrorBox
// modal now, the tool panel with them. Gathers from the Application what they show; draws
// nothing when the main window has no ImGui context (the program then looks as before).
#pragma once

#include "ui/StatusLine.h"

class Application;

class WindowUi {
 public:
  // Installs the in-window ErrorBox and the scene as the modal's backdrop.
  explicit WindowUi(Application* app);
  ~WindowUi();
  WindowUi(const WindowUi&) = delete;
  WindowUi& operator=(const WindowUi&) = delete;

  // Once per update step, after the scene's update.
  void Step();
  // Once per frame, last: needs the GL context current.
  void Draw();
  // True when something the interface shows changed since the last frame (a message came
  // or went): the frame loop must draw even if the scene did not change.
  bool NeedsRedraw();

  StatusInfo CurrentStatus() const;
  StatusLine status;

 private:
  Application* app;  // not owned
};
