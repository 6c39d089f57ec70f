// The floor section's button and switches.
#include "ui/FloorPanel.h"

#include <imgui.h>

#include "hierarchy/XMLHierarchy.h"
#include "ui/PanelWidgets.h"

bool FloorPanel::Draw(XMLHierarchy* figure) {
  if (!figure || !SectionHeader("Floor", false)) return false;
  bool changed = false;
  if (ImGui::Button("Drop to floor (G)")) {
    figure->tool.DropToFloor();
    changed = true;
  }
  // The right side of |= runs even when changed is already true, so the checkbox is issued in the
  // button's frame too; a short-circuiting || would drop it.
  changed |= ImGui::Checkbox("Keep on the floor", &keepOnFloor);
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("After each pose change the figure moves up or down so that its lowest\n"
                      "point touches the floor; not while a part is pinned.");
  }
  // Measures from the last item, so it must stand directly before the checkbox and get the same
  // label.
  SameLineIfFits("Grid");
  changed |= ImGui::Checkbox("Grid", &grid);
  return changed;
}
