// The tool panel's window: its sections one after another, the short ones (recent figures,
// the light) written here.
#include "ui/ToolPanel.h"

#include <imgui.h>

#include <string>

#include "light/LightManager.h"

bool ToolPanel::Draw(ToolPanelScene& scene, float bottomMargin) {
  if (!visible) return false;
  bool changed = false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kWidth, 0));
  ImGui::SetNextWindowSize(ImVec2(kWidth, io.DisplaySize.y - bottomMargin));
  ImGui::Begin("Tools", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  XMLHierarchy* figure = scene.figure;
  changed |= figurePanel.Draw(figure);
  if (scene.poses) changed |= poses.Draw(*scene.poses);
  changed |= view.Draw(scene.camera, scene.frame, scene.exportPose);
  if (scene.recentFigures && !scene.recentFigures->empty() && scene.openFigure &&
      ImGui::CollapsingHeader("Recent figures")) {
    for (const std::string& path : *scene.recentFigures) {
      // The file's name, the whole path as its tooltip.
      const size_t slash = path.rfind('/');
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      ImGui::PushID(path.c_str());
      if (ImGui::Selectable(name.c_str())) {
        scene.openFigure(path);
        changed = true;
      }
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path.c_str());
      ImGui::PopID();
    }
  }
  changed |= reference.Draw(scene.reference, scene.loadReference);
  LightManager* light = scene.light;
  if (light && ImGui::CollapsingHeader("Light", ImGuiTreeNodeFlags_DefaultOpen)) {
    changed |= ImGui::SliderFloat("Intensity", &light->intensity, 0.0f, 1.0f, "%.2f",
                                  ImGuiSliderFlags_AlwaysClamp);
  }
  // Last, so that the sections above stay where they were for figures without hands.
  changed |= hands.Draw(figure);
  changed |= bodyTypes.Draw(figure, scene.switchBodyType);
  ImGui::End();
  return changed;
}
