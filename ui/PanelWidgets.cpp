/*
 * Lays out the tool panel's headers, button rows and checkboxes from ImGui's current style and the
 * space left. Headers go through the PanelSections set for the frame, which remembers their state,
 * or straight to ImGui when none is set.
 */
#include "ui/PanelWidgets.h"

#include <imgui.h>

#include "ui/PanelSections.h"

namespace {
PanelSections* current = nullptr;  // not owned
}  // namespace

bool SectionHeader(const char* label, bool defaultOpen) {
  if (current) return current->Header(label, defaultOpen);
  return ImGui::CollapsingHeader(label, defaultOpen ? ImGuiTreeNodeFlags_DefaultOpen : 0);
}

void SetPanelSections(PanelSections* sections) { current = sections; }

bool RowButton(const char* label, int columns) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // With 308 pixels left and a spacing of 4, columns = 3 gives (308 - 8) / 3 = 100. The next
  // button then finds 204 left and, with columns = 2, gets 100 again, so callers count columns
  // down along the row.
  const float width =
      (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x * (columns - 1)) / columns;
  return ImGui::Button(label, ImVec2(width, 0));
}

namespace {
void SameLineIfWidthFits(float width) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // The item rectangle is in screen coordinates and the content region relative to the window, so
  // the window's position is added before comparing.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
}
}  // namespace

void SameLineIfFits(const char* nextLabel) {
  const ImGuiStyle& style = ImGui::GetStyle();
  // A checkbox's width: its square box, the inner gap and the label. The true leaves out any "##"
  // part, which is not drawn.
  SameLineIfWidthFits(ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                      ImGui::CalcTextSize(nextLabel, nullptr, true).x);
}

void SameLineIfButtonFits(const char* nextLabel) {
  SameLineIfWidthFits(ImGui::CalcTextSize(nextLabel, nullptr, true).x +
                      2.0f * ImGui::GetStyle().FramePadding.x);
}
