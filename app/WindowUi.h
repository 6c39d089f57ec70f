// The interface drawn in the main window over the scene: the status line and the ErrorBox
// modal now, the tool panel with them. Gathers from the Application what they show; draws
// nothing when the main window has no ImGui context (the program then looks as before).
#pragma once

#include <string>

#include "app/InputState.h"
#include "app/Settings.h"
#include "ui/StatusLine.h"
#include "ui/ToolPanel.h"

class Application;

class WindowUi {
 public:
  // Installs the in-window ErrorBox and the scene as the modal's backdrop, and reads the
  // settings (before the figure loads: one of them is for the loading window).
  explicit WindowUi(Application* app);
  // Writes the settings when they changed, unless the run answers for the user or replays.
  ~WindowUi();
  WindowUi(const WindowUi&) = delete;
  WindowUi& operator=(const WindowUi&) = delete;

  // The start-up figure is loaded and framed: the remembered lens goes on.
  void Started();
  // A figure was opened from path: it heads the recent figures.
  void FigureOpened(const std::string& path);
  // Once per update step, after the scene's update: ages the message; Tab shows or hides the
  // panel; a figure asked for by the panel or a dropped file opens.
  void Step(const InputState& input);
  // Asks the next step to open the figure at path (files arrive while events are handled and
  // the panel is drawn, where a loading window cannot run).
  void RequestOpen(const std::string& path) { pendingOpen = path; }
  // A file dropped onto the window: a figure opens, a pose applies, an image becomes the
  // reference image, all at the next step; anything else is refused with a message.
  void Dropped(const std::string& path);
  // Once per frame, last: needs the GL context current.
  void Draw();
  // The "UI wants a frame" query of the frame loop: true when the interface's picture may
  // have changed although the scene's did not: a message came or went, the panel was shown,
  // hidden or used, or (eventArrived: an event was handled since the last ask) ImGui had the
  // mouse or the keyboard, so that hovering and typing show.
  bool NeedsRedraw(bool eventArrived);

  StatusInfo CurrentStatus() const;
  StatusLine status;
  ToolPanel panel;

 private:
  Application* app;  // not owned
  KeyEdge tabKey;
  bool panelChanged = false;
  std::string settingsPath;
  Settings settings;
  Settings settingsRead;  // as the file gave them
  std::string pendingOpen;
  std::string pendingPose;
  std::string pendingImage;
};
