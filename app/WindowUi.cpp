// The in-window interface's per-step and per-frame work.
#include "app/WindowUi.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "app/DroppedFile.h"
#include "app/PoseThumbnail.h"
#include "figure/Branch.h"
#include "hierarchy/BodyTypeFigures.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Notice.h"
#include "ui/MessageModal.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/ReferenceImage.h"
#include "view/ViewPresets.h"

namespace {
// The absolute form of path, so that a recent figure opens from any working folder.
std::string AbsolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
}  // namespace

WindowUi::WindowUi(Application* application, bool scripted)
    : app(application), scripted(scripted) {
  InstallMessageModal();
  SetMainWindowBackdrop([this] {
    // While the figure loads there is no scene to show yet.
    if (!app->hierarchy) return false;
    app->DrawScene();
    return true;
  });
  SetFileDropHandler([this](const std::string& path) { Dropped(path); });
  settingsFile.Load(SettingsPath());
  settings = settingsFile.Read();
  panel.visible = settings.panelShown;
  if (settings.panelWidth > 0.0f) panel.width = settings.panelWidth;
  panel.sections.Restore(settings.panelOpen, settings.panelClosed);
  ProgressLogDialog::SetCloseWhenClean(settings.closeLoadingWindow);
}

WindowUi::~WindowUi() {
  SetMainWindowBackdrop(nullptr);
  SetInWindowErrorBox(nullptr);
  SetFileDropHandler(nullptr);
  ProgressLogDialog::SetCloseWhenClean(false);
  settings.panelShown = panel.visible;
  if (panel.view.chosenLens > 0.0f) settings.lens = panel.view.chosenLens;
  if (app->camera) {
    settings.orbitSelection = app->camera->orbitAboutSelection;
    settings.zoomToMouse = app->camera->zoomTowardMouse;
  }
  // Kept once the user changed them: an untouched panel leaves the file as it was.
  if (panel.width != ToolPanel::kWidth || settings.panelWidth > 0.0f) {
    settings.panelWidth = panel.width;
  }
  if (panel.sections.Toggled()) {
    settings.panelOpen = panel.sections.Open();
    settings.panelClosed = panel.sections.Closed();
  }
  if (scripted) return;
  std::string error;
  if (!settingsFile.SaveIfChanged(settings, &error)) {
    std::fprintf(stderr, "Karvel: settings not written to \"%s\": %s\n",
                 settingsFile.Path().c_str(), error.c_str());
  }
}

void WindowUi::Started(const std::string& referencePath) {
  if (settings.lens > 0.0f && app->camera) ApplyLens(*app->camera, settings.lens);
  if (app->camera) {
    app->camera->orbitAboutSelection = settings.orbitSelection;
    app->camera->zoomTowardMouse = settings.zoomToMouse;
  }
  // At once, not at the first step: a run of one frame draws it before any step.
  if (!referencePath.empty()) ShowReferenceImage(referencePath);
  // Said on standard error when the file was read; the window says it once too.
  if (!settingsFile.NotSaved().empty()) {
    ShowNotice(true, "%s: this session's settings will not be saved",
               settingsFile.NotSaved().c_str());
  }
}

void WindowUi::ShowReferenceImage(const std::string& path) {
  std::string error;
  if (app->reference->Load(path, &error)) {
    // The file's name: the whole path rarely fits beside the rest of the line.
    const size_t slash = path.rfind('/');
    PrintNotice("reference image \"%s\" shown",
                path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  } else {
    ReportError("reference image \"%s\" not shown: %s", path.c_str(), error.c_str());
  }
}

void WindowUi::FigureOpened(const std::string& path) {
  // A figure that is not there is not worth offering again.
  if (app->hierarchy && app->hierarchy->root) settings.AddRecentFigure(AbsolutePath(path));
  library = PoseLibrary(app->hierarchy ? app->hierarchy->tool.LibraryFolder() : std::string());
  library.Refresh();
  thumbnails.Clear();
  panel.FigureOpened();
  figureOpened = true;
}

void WindowUi::SaveNamedPose(const std::string& name) {
  if (!app->hierarchy) return;
  std::vector<unsigned char> view;
  app->ReadExportView(&view);
  const Thumbnail thumbnail = ThumbnailOfView(view.data(), app->clientWidth, app->clientHeight);
  std::string error;
  if (!library.Save(name, app->hierarchy->tool.PoseText(), &thumbnail, &error)) {
    ReportError("pose \"%s\" not saved: %s", name.c_str(), error.c_str());
    return;
  }
  PrintNotice("pose written to \"%s\"", library.PosePath(name).c_str());
}

void WindowUi::SwitchBodyType(const std::string& path) {
  const std::string pose = app->hierarchy ? app->hierarchy->tool.PoseText() : std::string();
  // The user asked for the same figure in other proportions: its loading log is only worth
  // reading when something went wrong.
  ProgressLogDialog::SetCloseWhenClean(true);
  app->OpenFigure(path);
  ProgressLogDialog::SetCloseWhenClean(settings.closeLoadingWindow);
  XMLHierarchy* figure = app->hierarchy;
  if (!figure || !figure->root || pose.empty()) return;  // the open said why
  std::string error;
  const std::string type = BodyTypeOf(path);
  if (!figure->tool.ApplyPoseText(pose, &error)) {
    ReportError("body type %s: the pose is not kept: %s", type.c_str(), error.c_str());
    return;
  }
  PrintNotice("body type %s, the pose kept", type.c_str());
}

void WindowUi::Dropped(const std::string& path) {
  switch (KindOfDroppedFile(path)) {
    case DroppedFile::kFigure: RequestOpen(path); break;
    case DroppedFile::kPose: pendingPose = path; break;
    case DroppedFile::kImage: pendingImage = path; break;
    case DroppedFile::kOther:
      std::fprintf(stderr, "Karvel: dropped file \"%s\" is not a figure, a pose or an image\n",
                   path.c_str());
      ShowNotice(true, "\"%s\" is not a figure (.xml), a pose (.pose) or an image (.png, .jpg)",
                 path.c_str());
      break;
  }
}

void WindowUi::Step(const InputState& input) {
  status.Step();
  if (!pendingOpen.empty()) {
    const std::string path = pendingOpen;
    pendingOpen.clear();
    app->OpenFigure(path);
    panelChanged = true;
  }
  if (!pendingBodyType.empty()) {
    const std::string path = pendingBodyType;
    pendingBodyType.clear();
    SwitchBodyType(path);
    panelChanged = true;
  }
  if (!pendingPose.empty()) {
    const std::string path = pendingPose;
    pendingPose.clear();
    if (app->hierarchy) app->hierarchy->LoadPose(path);
    panelChanged = true;
  }
  if (!pendingImage.empty()) {
    const std::string path = pendingImage;
    pendingImage.clear();
    ShowReferenceImage(path);
    panelChanged = true;
  }
  if (!pendingSave.empty()) {
    SaveNamedPose(pendingSave);
    pendingSave.clear();
    panelChanged = true;
  }
  if (tabKey.Pressed(input.tabDown)) {
    panel.visible = !panel.visible;
    if (panel.visible) library.Refresh();
    panelChanged = true;
  }
  if (saveKey.Pressed(input.sDown) && input.ctrlDown && input.shiftDown && !input.leftDown) {
    if (!panel.visible) library.Refresh();
    panel.visible = true;
    panel.poses.OpenNameField();
    ExpectMainWindowImGuiTyping();
    panelChanged = true;
  }
}

bool WindowUi::NeedsRedraw(bool eventArrived) {
  const bool imguiBusy = MainWindowImGuiWantsMouse() || MainWindowImGuiWantsKeyboard() ||
                         MainWindowImGuiNeedsFrame();
  const bool wanted = status.TakeRedrawRequest() || panelChanged || (eventArrived && imguiBusy) ||
                      MainWindowImGuiWindowAppearing() || MainWindowImGuiMouseWaits();
  panelChanged = false;
  return wanted;
}

StatusInfo WindowUi::CurrentStatus() const {
  StatusInfo info;
  XMLHierarchy* figure = app->hierarchy;
  if (figure && figure->current) {
    info.selected = PartLabel(figure->current);
    info.parent = PartLabel(figure->current->parent);
  }
  info.toggles.push_back({"collisions", figure && figure->collisionsEnabled});
  info.toggles.push_back({"IK", figure && figure->tool.ikEnabled});
  info.toggles.push_back({"limits", figure && figure->tool.limitsEnabled});
  // Shown only when on, so that the line is as it was for those who never use it.
  if (figure && figure->tool.symmetryEnabled) info.toggles.push_back({"symmetry", true});
  info.pins = figure ? static_cast<int>(figure->tool.pins.All().size()) : 0;
  info.orthographic = app->camera && app->camera->orthographic;
  return info;
}

void WindowUi::Draw() {
  if (!MainWindowImGuiActive()) return;
  BeginMainWindowImGuiFrame();
  ToolPanelScene scene;
  scene.figure = app->hierarchy;
  scene.camera = app->camera;
  scene.light = app->light;
  scene.frame = [this] { app->FrameView(); };
  scene.exportPose = [this] { app->RequestPoseExport(); };
  scene.recentFigures = &settings.recentFigures;
  scene.reference = app->reference;
  scene.loadReference = [this](const std::string& path) { pendingImage = path; };
  scene.openFigure = [this](const std::string& path) { RequestOpen(path); };
  scene.switchBodyType = [this](const std::string& path) { pendingBodyType = path; };
  PoseLibraryScene poses;
  poses.library = &library;
  poses.thumbnail = [this](const std::string& path) { return thumbnails.Texture(path); };
  poses.save = [this](const std::string& name) { pendingSave = name; };
  poses.load = [this](const std::string& path) { pendingPose = path; };
  scene.poses = app->hierarchy ? &poses : nullptr;
  panelChanged |= panel.Draw(scene, StatusLine::kHeight);
  status.Draw(CurrentStatus());
  EndMainWindowImGuiFrame();
}
