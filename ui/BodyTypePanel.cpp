#include "ui/BodyTypePanel.h"

#include <imgui.h>

#include "hierarchy/XMLHierarchy.h"

bool BodyTypePanel::Draw(XMLHierarchy* figure, const std::function<void(const std::string& path)>& switchTo) {
  if (figure != checked) {
    checked = figure;
    types = figure ? BodyTypeFiguresBeside(figure->tool.FigurePath()) : std::vector<BodyTypeFigure>();
    current = figure ? BodyTypeOf(figure->tool.FigurePath()) : std::string();
  }
  if (types.empty() || !switchTo || !ImGui::CollapsingHeader("Body type", ImGuiTreeNodeFlags_DefaultOpen)) {
    return false;
  }
  bool chosen = false;
  if (ImGui::BeginCombo("##bodytype", current.c_str())) {
    for (const BodyTypeFigure& type : types) {
      const bool selected = type.type == current;
      if (ImGui::Selectable(type.type.c_str(), selected) && !selected) {
        switchTo(type.path);
        chosen = true;
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  ImGui::TextDisabled("keeps the pose");
  return chosen;
}
