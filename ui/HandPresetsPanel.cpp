/*
 * Draws a row per hand preset and applies the clicked one to the figure's left or right hand.
 * Whether the figure has presets is looked up once after FigureOpened and remembered, so the
 * lookup is not repeated in each frame.
 */
#include "ui/HandPresetsPanel.h"

#include <imgui.h>

#include <string>

#include "posefile/HandPresets.h"
#include "hierarchy/XMLHierarchy.h"
#include "ui/PanelWidgets.h"

bool HandPresetsPanel::Draw(XMLHierarchy* figure) {
  if (stale) {
    stale = false;
    // Without a figure this becomes false and stays so until FigureOpened is called again.
    available = figure && HasHandPresets(figure->tool.FigurePath());
  }
  if (!available || !SectionHeader("Hands", false)) return false;
  bool applied = false;
  // The first 100 pixels are the label column, matching SameLine(100.0f) below; the two buttons
  // halve the rest.
  const float buttonWidth = (ImGui::GetContentRegionAvail().x - 100.0f) / 2.0f;
  for (const HandPreset& preset : HandPresets()) {
    // The labels "Left" and "Right" repeat in each row, so the preset's name keeps their ImGui
    // identities apart.
    ImGui::PushID(preset.name);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(preset.label);
    ImGui::SameLine(100.0f);
    if (ImGui::Button("Left", ImVec2(buttonWidth, 0))) applied |= figure->ApplyHandPreset(preset.name, false);
    ImGui::SameLine();
    if (ImGui::Button("Right", ImVec2(buttonWidth, 0))) applied |= figure->ApplyHandPreset(preset.name, true);
    ImGui::PopID();
  }
  return applied;
}
