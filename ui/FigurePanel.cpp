#include "ui/FigurePanel.h"

#include <imgui.h>

#include <string>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "hierarchy/SelectionLine.h"
#include "hierarchy/XMLHierarchy.h"
#include "ui/PanelWidgets.h"

namespace {
bool Contains(Branch* node, Branch* wanted) {
  for (Branch* at = wanted; at; at = at->parent) {
    if (at == node) return true;
  }
  return false;
}
}  // namespace

bool FigurePanel::Draw(XMLHierarchy* figure) {
  changed = false;
  if (!figure) return false;
  if (SectionHeader("Figure", true)) {
    // Short enough that the light, at the foot, shows without scrolling on a 768-pixel window.
    ImGui::BeginChild("tree", ImVec2(0, 125), true);
    if (figure->root) {
      DrawTree(figure, figure->root);
    } else {
      ImGui::TextDisabled("empty figure");
    }
    ImGui::EndChild();
  }
  DrawSelectedPart(figure);
  DrawPose(figure);
  return changed;
}

void FigurePanel::DrawTree(XMLHierarchy* figure, Branch* node) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen |
                             ImGuiTreeNodeFlags_SpanAvailWidth;
  if (!node->FirstChild()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (node == figure->current) flags |= ImGuiTreeNodeFlags_Selected;
  // A selection made in the scene shows in the tree: its branch opens.
  if (figure->current && node != figure->current && Contains(node, figure->current)) {
    ImGui::SetNextItemOpen(true);
  }
  const std::string label = PartLabel(node);
  const bool open = ImGui::TreeNodeEx(node, flags, "%s", label.empty() ? "(no part)" : label.c_str());
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
    figure->SetSelection(node);
    PrintSelectionLine(node);
    changed = true;
  }
  if (node == figure->current && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
  if (!open) return;
  for (auto* child = node->Children().first; child; child = child->next) {
    if (child->value) DrawTree(figure, child->value);
  }
  ImGui::TreePop();
}

void FigurePanel::DrawSelectedPart(XMLHierarchy* figure) {
  if (!SectionHeader("Selected part", true)) return;
  Branch* selected = figure->current;
  const float* rest = selected ? figure->tool.RestLocal(selected) : nullptr;
  // The same rows with or without a selection, so that nothing below moves when it changes.
  ImGui::TextUnformatted(selected ? PartLabel(selected).c_str() : "nothing selected");
  // Near Y = +-90 one turn has many readings: the fields keep the typed one, and beside the
  // name stands the one the turn reads as otherwise.
  float reading[3];
  if (rest && turnFields.OtherReading(selected, selected->local, rest, reading)) {
    ImGui::SameLine();
    ImGui::TextDisabled("also X %.1f Y %.1f Z %.1f", static_cast<double>(reading[0]),
                        static_cast<double>(reading[1]), static_cast<double>(reading[2]));
  }
  float degrees[3] = {0.0f, 0.0f, 0.0f};
  if (rest) turnFields.Show(selected, selected->local, rest, degrees);
  if (!rest) ImGui::BeginDisabled();
  // Degrees from the rest pose about the parent's X, Y and Z; CTRL+click types a number.
  if (ImGui::DragFloat3("X Y Z", degrees, 0.5f, -180.0f, 180.0f, "%.1f",
                        ImGuiSliderFlags_AlwaysClamp) &&
      rest) {
    figure->TurnStep(selected, degrees);
    turnFields.Entered(selected, degrees, selected->local, rest);
    changed = true;
  }
  if (ImGui::IsItemDeactivated() && rest) figure->EndTurn();
  if (ImGui::IsItemHovered()) {
    ImGui::SetTooltip("Turn from the rest pose, degrees about the parent's X, Y, Z axes.\n"
                      "Drag a number, or CTRL+click (or double-click) it to type one.");
  }
  if (!rest) ImGui::EndDisabled();
}

void FigurePanel::DrawPose(XMLHierarchy* figure) {
  if (!SectionHeader("Pose", true)) return;
  if (RowButton("Undo", 2)) changed |= figure->Undo();
  ImGui::SameLine();
  if (RowButton("Redo", 1)) changed |= figure->Redo();
  if (RowButton("Reset part", 3)) {
    figure->ResetNode(figure->current);
    changed = true;
  }
  ImGui::SameLine();
  if (RowButton("Reset all", 2)) {
    figure->ResetAll();
    changed = true;
  }
  ImGui::SameLine();
  if (RowButton("Mirror", 1)) {
    figure->Mirror();
    changed = true;
  }
  changed |= ImGui::Checkbox("Collisions (F2)", &figure->collisionsEnabled);
  Branch* selected = figure->current;
  PoseTool& tool = figure->tool;
  SameLineIfFits("IK (I)");
  changed |= ImGui::Checkbox("IK (I)", &tool.ikEnabled);
  SameLineIfFits("Limits (J)");
  changed |= ImGui::Checkbox("Limits (J)", &tool.limitsEnabled);
  SameLineIfFits("Symmetry (X)");
  changed |= ImGui::Checkbox("Symmetry (X)", &tool.symmetryEnabled);
  // Always there, greyed out when they cannot act, so that the rows below stay in place.
  bool pinned = selected && tool.pins.Has(selected);
  SameLineIfFits("Pin (P)");
  if (!selected) ImGui::BeginDisabled();
  if (ImGui::Checkbox("Pin (P)", &pinned) && selected) {
    tool.TogglePin(selected);
    changed = true;
  }
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::SetTooltip("Pin the selected part where it stands");
  }
  if (!selected) ImGui::EndDisabled();
  SameLineIfButtonFits("Unpin all");
  const bool anyPin = !tool.pins.All().empty();
  if (!anyPin) ImGui::BeginDisabled();
  if (ImGui::Button("Unpin all") && anyPin) {
    tool.ClearPins();
    changed = true;
  }
  if (!anyPin) ImGui::EndDisabled();
}
