#include "ui/BodyTypePanel.h"

#include <imgui.h>

#include "hierarchy/XMLHierarchy.h"

bool BodyTypePanel::Draw(XMLHierarchy* figure, const std::function<void(const std::string& path)>& switchTo) {
  // A figure opened in place of another may take its address: the file tells them apart.
  const std::string path = figure ? figure->tool.FigurePath() : std::string();
  if (figure != checked || path != checkedPath) {
    checked = figure;
    checkedPath = path;
    types = figure ? BodyTypeFiguresBeside(figure->tool.FigurePath()) : std::vector<BodyTypeFigure>();
    current = figure ? BodyTypeOf(figure->tool.FigurePath()) : std::string();
  }
  if (types.empty() || !switchTo || !ImGui::CollapsingHeader("Body type", ImGuiTreeNodeFlags_DefaultOpen)) {
    return false;
  }
  bool chosen = false;
  ImGui::SetNextItemWidth(-1.0f);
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
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("the same nodes in other proportions; the pose is kept");
  return chosen;
}
