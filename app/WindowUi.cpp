// The in-window interface's per-step and per-frame work.
#include "app/WindowUi.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/Application.h"
#include "app/Options.h"
#include "figure/Branch.h"
#include "hierarchy/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "platform/MainWindowImGui.h"
#include "ui/MessageModal.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/ViewPresets.h"

namespace {
// The absolute form of path, so that a recent figure opens from any working folder.
std::string AbsolutePath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}
}  // namespace

WindowUi::WindowUi(Application* application) : app(application) {
  InstallMessageModal();
  SetMainWindowBackdrop([this] {
    // While the figure loads there is no scene to show yet.
    if (!app->hierarchy) return false;
    app->RenderScene();
    return true;
  });
  settingsPath = SettingsPath();
  settings = settingsRead = LoadSettings(settingsPath);
  panel.visible = settings.panelShown;
  ProgressLogDialog::SetCloseWhenClean(settings.closeLoadingWindow);
}

WindowUi::~WindowUi() {
  SetMainWindowBackdrop(nullptr);
  SetInWindowErrorBox(nullptr);
  ProgressLogDialog::SetCloseWhenClean(false);
  settings.panelShown = panel.visible;
  if (panel.chosenLens > 0.0f) settings.lens = panel.chosenLens;
  // Scripted runs leave the user's settings alone.
  const Options& options = CurrentOptions();
  if (options.yes || !options.play.empty() || settings == settingsRead) return;
  std::string error;
  if (!SaveSettings(settingsPath, settings, &error)) {
    std::fprintf(stderr, "Karvel: settings not written to \"%s\": %s\n", settingsPath.c_str(),
                 error.c_str());
  }
}

void WindowUi::Started() {
  if (settings.lens > 0.0f && app->camera) ApplyLens(*app->camera, settings.lens);
}

void WindowUi::FigureOpened(const std::string& path) {
  // A figure that is not there is not worth offering again.
  if (app->hierarchy && app->hierarchy->root) settings.AddRecentFigure(AbsolutePath(path));
}

void WindowUi::Step(const InputState& input) {
  status.Step();
  if (!pendingOpen.empty()) {
    const std::string path = pendingOpen;
    pendingOpen.clear();
    app->OpenFigure(path);
    panelChanged = true;
  }
  if (tabKey.Pressed(input.tabDown)) {
    panel.visible = !panel.visible;
    panelChanged = true;
  }
}

bool WindowUi::NeedsRedraw() {
  const bool wanted = status.TakeRedrawRequest() || panelChanged || MainWindowImGuiWantsMouse() ||
                      MainWindowImGuiWantsKeyboard();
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
  // IK, limits and pins are listed here as the figure gains them.
  info.toggles.push_back({"collisions", figure && figure->collisionsEnabled});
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
  scene.recentFigures = &settings.recentFigures;
  scene.openFigure = [this](const std::string& path) { RequestOpen(path); };
  panelChanged |= panel.Draw(scene, StatusLine::kHeight);
  status.Draw(CurrentStatus());
  EndMainWindowImGuiFrame();
}
