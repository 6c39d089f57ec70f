// The interface drawn in the main window over the scene: the status line and the ErrorBox
// modal now, the tool panel with them. Gathers from the Application what they show; draws
// nothing when the main window has no ImGui context (the program then looks as before).
#pragma once

#include <string>

#include "platform/InputState.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "posefile/PoseLibrary.h"
#include "ui/StatusLine.h"
#include "ui/FileChooser.h"
#include "ui/ToolPanel.h"
#include "ui/UnsavedPoseQuestion.h"
#include "view/ThumbnailTextures.h"

class Application;

class WindowUi {
 public:
  // Installs the in-window ErrorBox and the scene as the modal's backdrop, and reads the
  // settings (before the figure loads: one of them is for the loading window). scripted: the
  // run answers for the user or replays, and leaves the user's settings file alone.
  WindowUi(Application* app, bool scripted);
  // Writes the settings when they changed, unless the run is scripted or the file was not read.
  ~WindowUi();
  WindowUi(const WindowUi&) = delete;
  WindowUi& operator=(const WindowUi&) = delete;

  // The start-up figure is loaded and framed: the remembered lens goes on, and the reference
  // picture at referencePath (none when empty) shows from the first frame.
  void Started(const std::string& referencePath);
  // A figure was opened from path: it heads the recent figures, and its pose library is
  // the panel's.
  void FigureOpened(const std::string& path);
  // Once per update step, after the scene's update: ages the message; Tab shows or hides the
  // panel, SHIFT+CTRL+S shows it with the keyboard in the new pose's name field; a figure
  // asked for by the panel or a dropped file opens; a pose named in the panel is saved.
  void Step(const InputState& input);
  // Whether the panel or a dropped file asked for something that the next step does.
  bool HasPendingWork() const {
    return !pendingOpen.empty() || !pendingBodyType.empty() || !pendingPose.empty() || !pendingImage.empty() ||
           !pendingSave.empty() || unsavedQuestion.HasAnswer() || chooser.HasAnswer();
  }
  // Whether a figure was opened (its loading window held the loop) since the last ask.
  bool TakeFigureOpened() {
    const bool was = figureOpened;
    figureOpened = false;
    return was;
  }
  // Steps of time the interactive loop let pass without running them: the message ages by
  // them too.
  void TimePassed(int steps) { status.Skip(steps); }
  // Update steps until the interface's picture changes by itself (the message goes); -1:
  // not by itself.
  int StepsToNextChange() const;
  // Asks the next step to open the figure at path (files arrive while events are handled and
  // the panel is drawn, where a loading window cannot run); a pose changed since it was last
  // saved is asked about first.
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
  // The figure's named poses (tests point it elsewhere).
  PoseLibrary library;
  UnsavedPoseQuestion unsavedQuestion;
  // What a file chooser is open for.
  enum ChooserPurpose { kChooseFigure, kChoosePose, kChooseSavePose, kChooseReference };
  // Opens a file chooser for purpose, in the open figure's folder.
  void ChooseFile(ChooserPurpose purpose);
  FileChooser chooser;

 private:
  Application* app;  // not owned
  bool scripted;
  // Loads the picture at path as the reference image and says whether it shows.
  void ShowReferenceImage(const std::string& path);
  // The present pose, with a thumbnail of the view, as the library's pose name.
  void SaveNamedPose(const std::string& name);
  // The chosen file put to its use.
  void Chosen(int purpose, const std::string& path);
  KeyEdge tabKey, saveKey, openKey;
  ThumbnailTextures thumbnails;
  std::string pendingSave;
  bool panelChanged = false;
  SettingsFile settingsFile;
  Settings settings;
  std::string pendingOpen;
  std::string pendingBodyType;
  bool figureOpened = false;
  // Opens the figure at path, or asks first when that would lose a pose not saved; acts on
  // the question's answer.
  void OpenOrAsk(const std::string& path);
  void Answered(UnsavedPoseAnswer answer);
  // Opens the figure at path and puts the present pose on it.
  void SwitchBodyType(const std::string& path);
  std::string pendingPose;
  std::string pendingImage;
};
