// The interface drawn in the main window over the scene: the status line and the ErrorBox
// modal now, the tool panel with them. Gathers from the Application what they show; draws
// nothing when the main window has no ImGui context (the program then looks as before).
#pragma once

#include "app/InputState.h"
#include "ui/StatusLine.h"
#include "ui/ToolPanel.h"

class Application;

class WindowUi {
 public:
  // Installs the in-window ErrorBox and the scene as the modal's backdrop.
  explicit WindowUi(Application* app);
  ~WindowUi();
  WindowUi(const WindowUi&) = delete;
  WindowUi& operator=(const WindowUi&) = delete;

  // Once per update step, after the scene's update: ages the message; Tab shows or hides the
  // panel.
  void Step(const InputState& input);
  // Once per frame, last: needs the GL context current.
  void Draw();
  // True when the interface wants a frame although the scene may not have changed: a message
  // came or went, the panel was shown, hidden or used, or ImGui holds the mouse or keyboard
  // (a widget in use, a text field's cursor).
  bool NeedsRedraw();

  StatusInfo CurrentStatus() const;
  StatusLine status;
  ToolPanel panel;

 private:
  Application* app;  // not owned
  KeyEdge tabKey;
  bool panelChanged = false;
};
