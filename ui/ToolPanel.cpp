// The tool panel's window: its sections one after another, the short ones (recent figures,
// the light) written here.
#include "ui/ToolPanel.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "light/LightManager.h"
#include "ui/PanelWidgets.h"
#include "ui/PanelWidgets.h"

bool ToolPanel::Draw(ToolPanelScene& scene, float bottomMargin) {
  if (!visible) return false;
  bool changed = false;
  const ImGuiIO& io = ImGui::GetIO();
  // Along the right edge whatever its width: the user drags its left edge, and the window
  // is put back against the right one each frame.
  const float height = io.DisplaySize.y - bottomMargin;
  const float widest = std::max(kMinWidth, std::min(kMaxWidth, io.DisplaySize.x * 0.8f));
  width = std::clamp(width, kMinWidth, widest);
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - width, 0));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::SetNextWindowSizeConstraints(ImVec2(kMinWidth, height), ImVec2(widest, height));
  ImGui::Begin("Tools", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  if (ImGui::GetWindowWidth() != width) {
    width = ImGui::GetWindowWidth();
    changed = true;
  }
  sections.Apply();
  SetPanelSections(&sections);
  XMLHierarchy* figure = scene.figure;
  changed |= figurePanel.Draw(figure);
  if (scene.poses) changed |= poses.Draw(*scene.poses);
  changed |= view.Draw(scene.camera, scene.frame, scene.exportPose);
  const bool anyRecent = scene.recentFigures && !scene.recentFigures->empty() && scene.openFigure;
  if ((anyRecent || scene.chooseFigure) && SectionHeader("Recent figures", false)) {
    if (scene.chooseFigure && ImGui::Button("Open figure... (CTRL+O)", ImVec2(-1.0f, 0))) {
      scene.chooseFigure();
      changed = true;
    }
    for (const std::string& path : anyRecent ? *scene.recentFigures : std::vector<std::string>()) {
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
  changed |= reference.Draw(scene.reference, scene.loadReference, scene.chooseReference);
  LightManager* light = scene.light;
  if (light && SectionHeader("Light", true)) {
    changed |= ImGui::SliderFloat("Intensity", &light->intensity, 0.0f, 1.0f, "%.2f",
                                  ImGuiSliderFlags_AlwaysClamp);
  }
  // Last, so that the sections above stay where they were for figures without hands.
  changed |= hands.Draw(figure);
  changed |= bodyTypes.Draw(figure, scene.switchBodyType);
  changed |= floor.Draw(figure);
  SetPanelSections(nullptr);
  ImGui::End();
  return changed;
}
