/*
 * Issues one ImGui section and applies each click straight to the caller's camera, while framing
 * and export go out through the two callbacks. Without a camera not even the header is drawn, and
 * a header that returns false ends the call before the other widgets. Each handled click or
 * toggled checkbox sets one flag, which becomes the return value.
 */
#include "ui/ViewPanel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "ui/PanelWidgets.h"
#include "view/Camera.h"
#include "view/ViewPresets.h"

constexpr float ViewPanel::kLenses[6];

bool ViewPanel::Draw(Camera* camera, const std::function<void()>& frame,
                     const std::function<void()>& exportPose) {
  if (!camera || !SectionHeader("View", true)) return false;
  bool changed = false;
  struct View {
    const char* label;
    ViewPreset preset;
  };
  const View views[] = {{"Front", ViewPreset::kFront},
                        {"Right", ViewPreset::kRight},
                        {"Top", ViewPreset::kTop},
                        {"Back", ViewPreset::kBack}};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) ImGui::SameLine();
    // The second argument counts the buttons left in the row, this one included: 4, 3, 2, 1.
    if (RowButton(views[i].label, 4 - i)) {
      ApplyViewPreset(*camera, views[i].preset);
      changed = true;
    }
  }
  if (RowButton(camera->orthographic ? "Perspective" : "Orthographic", 2)) {
    ToggleProjection(*camera);
    changed = true;
  }
  ImGui::SameLine();
  // The button is drawn before frame is tested, so an empty frame leaves it visible but without
  // effect.
  if (RowButton("Frame", 1) && frame) {
    frame();
    changed = true;
  }
  if (exportPose && RowButton("Export pose (F11)", 1)) {
    exportPose();
    changed = true;
  }
  // One row, so that the sections below move as little as they can.
  changed |= ImGui::Checkbox("Orbit selection", &camera->orbitAboutSelection);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("the middle drag turns about the selected part");
  ImGui::SameLine();
  changed |= ImGui::Checkbox("Zoom to mouse", &camera->zoomTowardMouse);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("the wheel moves toward the point under the mouse");
  const float focal = FocalLengthOf(camera->fov);
  // As the help header shows it: "Field of View: 37.8 deg (35 mm)".
  ImGui::Text("Field of View: %3.1f deg (%2.0f mm)", static_cast<double>(camera->fov),
              static_cast<double>(focal));
  for (int i = 0; i < 6; ++i) {
    if (i % 3 != 0) ImGui::SameLine();
    char label[32];
    std::snprintf(label, sizeof label, "%.0f mm##lens", static_cast<double>(kLenses[i]));
    // Neighbouring lenses differ by at least 6 mm, so at most one matches. The flag is fixed
    // before the click is handled, which keeps the colour push and pop paired; a newly chosen lens
    // lights up on the next draw.
    const bool current = std::fabs(focal - kLenses[i]) < 0.5f;
    if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    if (RowButton(label, 3 - i % 3)) {
      ApplyLens(*camera, kLenses[i]);
      chosenLens = kLenses[i];
      changed = true;
    }
    if (current) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%3.1f deg", static_cast<double>(FieldOfViewOf(kLenses[i])));
    }
  }
  return changed;
}
