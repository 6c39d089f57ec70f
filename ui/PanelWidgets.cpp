#include "ui/PanelWidgets.h"

#include <imgui.h>

bool RowButton(const char* label, int columns) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width =
      (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x * (columns - 1)) / columns;
  return ImGui::Button(label, ImVec2(width, 0));
}

void SameLineIfFits(const char* nextLabel) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                      ImGui::CalcTextSize(nextLabel, nullptr, true).x;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
}
