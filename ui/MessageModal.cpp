// The modal's frame loop: backdrop, ImGui modal, swap, events, until it is closed.
#include "ui/MessageModal.h"

#include <imgui.h>

#include <string>

#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"

namespace {
// Long enough that a waiting modal costs nothing, short enough for a prompt repaint.
constexpr int kWaitMs = 30;
std::function<void(int)> frameObserver;

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// One frame of the modal; true once it is closed. forceClose closes it without a key: ImGui
// would otherwise keep an unsubmitted modal open and hold the mouse for good.
bool DrawModal(const std::string& id, const char* text, bool forceClose) {
  bool closed = false;
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(240, 0), ImVec2(io.DisplaySize.x * 0.8f, FLT_MAX));
  if (ImGui::BeginPopupModal(id.c_str(), nullptr,
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::PushTextWrapPos(io.DisplaySize.x * 0.75f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const float width = 80.0f;
    ImGui::SetCursorPosX((ImGui::GetWindowContentRegionMax().x - width) * 0.5f);
    if (ImGui::Button("OK", ImVec2(width, 0)) || KeyPressed(ImGuiKey_Enter) ||
        KeyPressed(ImGuiKey_KeyPadEnter) || KeyPressed(ImGuiKey_Escape) || forceClose) {
      closed = true;
      ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
  }
  return closed;
}
}  // namespace

void InstallMessageModal() {
  SetInWindowErrorBox([](const char* caption, const char* text) { RunMessageModal(caption, text); });
}

void SetMessageModalObserver(std::function<void(int frame)> observer) {
  frameObserver = std::move(observer);
}

void RunMessageModal(const char* caption, const char* text) {
  // A loading window over the main one disables its input and holds the focus: the modal
  // takes both while it shows and gives them back.
  const bool inputWasEnabled = MainWindowInputEnabled();
  const uint32_t focus = KeyboardFocusWindowId();
  SetMainWindowInputEnabled(true);
  GiveFocusToMainWindow();
  // The caption is the title; the text after "##" keeps one popup per box.
  const std::string id = std::string(caption ? caption : "") + "##ErrorBox";
  for (int frame = 0;; ++frame) {
    DrawMainWindowBackdrop();
    BeginMainWindowImGuiFrame();
    const bool quit = QuitRequested();
    const bool closed = DrawModal(id, text ? text : "", quit);
    EndMainWindowImGuiFrame();
    if (frameObserver) frameObserver(frame);
    SwapMainWindow();
    if (closed) break;
    WaitAndHandleEvent(kWaitMs);
    HandlePendingEvents();
  }
  SetMainWindowInputEnabled(inputWasEnabled);
  if (focus != 0) GiveFocusTo(focus);
}
