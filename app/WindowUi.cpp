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

void WindowUi::Step() { status.Step(); }

bool WindowUi::NeedsRedraw() { return status.TakeRedrawRequest(); }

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
  status.Draw(CurrentStatus());
  EndMainWindowImGuiFrame();
}
