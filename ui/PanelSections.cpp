/*
 * Keeps a map from section label to open or closed and carries it between the settings and ImGui's
 * own storage. Restore fills the map, Apply writes it to the current window once, and Header then
 * follows what the user does. Apply must run before the headers are drawn, or they start from
 * their defaults.
 */
#include "ui/PanelSections.h"

#include <imgui.h>

void PanelSections::Restore(const std::vector<std::string>& open,
                            const std::vector<std::string>& closed) {
  // A name in both lists ends up closed, as the second loop overwrites the first.
  for (const std::string& name : open) state[name] = true;
  for (const std::string& name : closed) state[name] = false;
  applied = false;
}

void PanelSections::Apply() {
  if (applied) return;
  applied = true;
  ImGuiStorage* storage = ImGui::GetStateStorage();
  // GetID depends on the current window and ID stack, so this must run where the headers
  // themselves will be issued.
  for (const auto& [name, open] : state) storage->SetInt(ImGui::GetID(name.c_str()), open ? 1 : 0);
}

bool PanelSections::Header(const char* label, bool defaultOpen) {
  const bool open =
      ImGui::CollapsingHeader(label, defaultOpen ? ImGuiTreeNodeFlags_DefaultOpen : 0);
  auto known = state.find(label);
  // The first sight of a section only records its state; toggled is left alone, so a default does
  // not count as a change by the user.
  if (known == state.end()) {
    state.emplace(label, open);
  } else if (known->second != open) {
    known->second = open;
    toggled = true;
  }
  return open;
}

std::vector<std::string> PanelSections::Named(bool open) const {
  std::vector<std::string> names;
  for (const auto& [name, isOpen] : state) {
    if (isOpen == open) names.push_back(name);
  }
  return names;
}
