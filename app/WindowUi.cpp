// The in-window interface's per-step and per-frame work.
#include "app/WindowUi.h"

#include "app/Application.h"
#include "figure/Branch.h"
#include "hierarchy/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "platform/MainWindowImGui.h"
#include "ui/MessageModal.h"
#include "view/Camera.h"

WindowUi::WindowUi(Application* application) : app(application) {
  InstallMessageModal();
  SetMainWindowBackdrop([this] {
    // While the figure loads there is no scene to show yet.
    if (!app->hierarchy) return false;
    app->RenderScene();
    return true;
  });
}

WindowUi::~WindowUi() {
  SetMainWindowBackdrop(nullptr);
  SetInWindowErrorBox(nullptr);
}

void WindowUi::Step(const InputState& input) {
  status.Step();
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
  panelChanged |= panel.Draw(scene, StatusLine::kHeight);
  status.Draw(CurrentStatus());
  EndMainWindowImGuiFrame();
}
