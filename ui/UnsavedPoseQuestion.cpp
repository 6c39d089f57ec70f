// The unsaved pose question's popup.
#include "ui/UnsavedPoseQuestion.h"

#include <imgui.h>

namespace {
// ImGui shows the text before ## but identifies the popup by the whole string, so the three calls
// in Draw must share it.
constexpr const char* kTitle = "Unsaved pose##UnsavedPose";

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

// "figures/a.xml" gives "a.xml"; a path without a slash comes back whole.
std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// Only records the question, since a popup can be opened only within an ImGui frame; the next Draw
// shows it. An earlier answer not yet taken is dropped.
void UnsavedPoseQuestion::Ask(const std::string& figurePath, const std::string& poseFile) {
  path = figurePath;
  savePath = poseFile;
  asking = true;
  open = false;
  answer = UnsavedPoseAnswer::kNone;
}

// Taking the answer clears it, so one press is acted on once.
UnsavedPoseAnswer UnsavedPoseQuestion::TakeAnswer() {
  const UnsavedPoseAnswer given = answer;
  answer = UnsavedPoseAnswer::kNone;
  return given;
}

bool UnsavedPoseQuestion::Draw() {
  if (!asking) return false;
  const bool appearing = !open;
  // Opens the popup again if ImGui has closed it while the question still waits for an answer.
  if (!ImGui::IsPopupOpen(kTitle)) ImGui::OpenPopup(kTitle);
  open = true;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  if (!ImGui::BeginPopupModal(kTitle, nullptr,
                              ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                  ImGuiWindowFlags_NoSavedSettings)) {
    return appearing;
  }
  ImGui::PushTextWrapPos(io.DisplaySize.x * 0.6f);
  ImGui::Text("The pose has changed since it was last saved. Opening \"%s\" loses it.",
              FileName(path).c_str());
  // The name alone: the file goes beside the figure file, as CTRL+S writes it.
  ImGui::TextDisabled("Save writes it to \"%s\" (as CTRL+S) first.", FileName(savePath).c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();
  const ImVec2 size(100, 0);
  UnsavedPoseAnswer given = UnsavedPoseAnswer::kNone;
  if (ImGui::Button("Save", size)) given = UnsavedPoseAnswer::kSave;
  ImGui::SameLine();
  if (ImGui::Button("Discard", size)) given = UnsavedPoseAnswer::kDiscard;
  ImGui::SameLine();
  // Tested last, so Escape wins over a button pressed in the same frame.
  if (ImGui::Button("Cancel", size) || KeyPressed(ImGuiKey_Escape)) given = UnsavedPoseAnswer::kCancel;
  if (given != UnsavedPoseAnswer::kNone) {
    answer = given;
    asking = false;
    open = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
  // True in the first frame after Ask and in the one that brings the answer.
  return appearing || given != UnsavedPoseAnswer::kNone;
}
