/*
 * Draws a combo of the body types found beside the figure's file and passes the chosen one's path
 * to switchTo; the list is kept between draws until stale is set.
 */
#include "ui/BodyTypePanel.h"

#include <imgui.h>

#include "hierarchy/XMLHierarchy.h"
#include "ui/PanelWidgets.h"

bool BodyTypePanel::Draw(XMLHierarchy* figure, const std::function<void(const std::string& path)>& switchTo) {
  if (stale) {
    stale = false;
    const std::string path = figure ? figure->tool.FigurePath() : std::string();
    types = figure ? BodyTypeFiguresBeside(path) : std::vector<BodyTypeFigure>();
    current.clear();
    for (const BodyTypeFigure& type : types)
      if (type.path == path) current = type.type;
  }
  // The header is tested last, so it isn't drawn without types or a callback.
  if (types.empty() || !switchTo || !SectionHeader("Body type", true)) {
    return false;
  }
  bool chosen = false;
  ImGui::SetNextItemWidth(-1.0f);
  if (ImGui::BeginCombo("##bodytype", current.c_str())) {
    for (const BodyTypeFigure& type : types) {
      const bool selected = type.type == current;
      if (ImGui::Selectable(type.type.c_str(), selected) && !selected) {
        // The loop is still walking types here: FigureOpened only sets stale, which leaves the
        // list whole until the next Draw.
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
