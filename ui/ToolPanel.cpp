// The tool panel's window and its sections.
#include "ui/ToolPanel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posing/RestTurn.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "view/Camera.h"
#include "view/ReferenceImage.h"
#include "view/ViewPresets.h"

namespace {
// A button of a row: the width left in the row, shared by it and the columns - 1 buttons after it.
bool RowButton(const char* label, int columns) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width =
      (ImGui::GetContentRegionAvail().x - style.ItemSpacing.x * (columns - 1)) / columns;
  return ImGui::Button(label, ImVec2(width, 0));
}

// The next checkbox goes on the same row when its label fits there, else on a row of its own.
void SameLineIfFits(const char* nextLabel) {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float width = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
                      ImGui::CalcTextSize(nextLabel, nullptr, true).x;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
}

bool Contains(Branch* node, Branch* wanted) {
  for (Branch* at = wanted; at; at = at->parent) {
    if (at == node) return true;
  }
  return false;
}
}  // namespace

constexpr float ToolPanel::kLenses[6];

void ToolPanel::DrawTree(XMLHierarchy* figure, Branch* node) {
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
    changed = true;
  }
  if (node == figure->current && ImGui::IsWindowAppearing()) ImGui::SetScrollHereY();
  if (!open) return;
  for (auto* child = node->Children().first; child; child = child->next) {
    if (child->value) DrawTree(figure, child->value);
  }
  ImGui::TreePop();
}

void ToolPanel::DrawReference(ToolPanelScene& scene) {
  ReferenceImage* reference = scene.reference;
  if (!reference || !ImGui::CollapsingHeader("Reference image")) return;
  ImGui::TextWrapped("A PNG or JPEG file (or drop one onto the window):");
  ImGui::SetNextItemWidth(-60.0f);
  const bool entered = ImGui::InputText("##referencePath", referencePath, sizeof referencePath,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine();
  if ((ImGui::Button("Load") || entered) && referencePath[0] != '\0' && scene.loadReference) {
    scene.loadReference(referencePath);
    changed = true;
  }
  if (!reference->Loaded()) return;
  ImGui::TextDisabled("%d x %d", reference->width, reference->height);
  changed |= ImGui::SliderFloat("Opacity", &reference->opacity, 0.05f, 1.0f, "%.2f",
                                ImGuiSliderFlags_AlwaysClamp);
  changed |= ImGui::Checkbox("In front of the figure", &reference->inFront);
  int fit = reference->fit == ReferenceFit::kWhole ? 0 : 1;
  ImGui::RadioButton("Whole picture", &fit, 0);
  ImGui::SameLine();
  ImGui::RadioButton("Fill the window", &fit, 1);
  const ReferenceFit chosen = fit == 0 ? ReferenceFit::kWhole : ReferenceFit::kFill;
  if (chosen != reference->fit) {
    reference->fit = chosen;
    changed = true;
  }
  changed |= ImGui::Checkbox("In exported images (F12)", &reference->inExports);
  if (ImGui::Button("Remove")) {
    reference->Clear();
    changed = true;
  }
}

bool ToolPanel::Draw(ToolPanelScene& scene, float bottomMargin) {
  changed = false;
  if (!visible) return false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kWidth, 0));
  ImGui::SetNextWindowSize(ImVec2(kWidth, io.DisplaySize.y - bottomMargin));
  ImGui::Begin("Tools", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  XMLHierarchy* figure = scene.figure;
  if (figure) {
    if (ImGui::CollapsingHeader("Figure", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("tree", ImVec2(0, 220), true);
      if (figure->root) {
        DrawTree(figure, figure->root);
      } else {
        ImGui::TextDisabled("empty figure");
      }
      ImGui::EndChild();
    }
    Branch* selected = figure->current;
    const float* rest = selected ? figure->tool.RestLocal(selected) : nullptr;
    if (rest && ImGui::CollapsingHeader("Selected part", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::TextUnformatted(PartLabel(selected).c_str());
      float degrees[3];
      RestTurnOf(selected->local, rest, degrees);
      // Float noise of a part at rest would read "-0.0".
      for (float& d : degrees) {
        if (std::fabs(d) < 0.005f) d = 0.0f;
      }
      // Degrees from the rest pose about the parent's X, Y and Z; CTRL+click types a number.
      if (ImGui::DragFloat3("X Y Z", degrees, 0.5f, -180.0f, 180.0f, "%.1f",
                            ImGuiSliderFlags_AlwaysClamp)) {
        figure->TurnStep(selected, degrees);
        changed = true;
      }
      if (ImGui::IsItemDeactivated()) figure->EndTurn();
      if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Turn from the rest pose, degrees about the parent's X, Y, Z axes.\n"
                          "Drag a number, or CTRL+click (or double-click) it to type one.");
      }
    }
    if (ImGui::CollapsingHeader("Pose", ImGuiTreeNodeFlags_DefaultOpen)) {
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
      PoseTool& tool = figure->tool;
      SameLineIfFits("IK (I)");
      changed |= ImGui::Checkbox("IK (I)", &tool.ikEnabled);
      SameLineIfFits("Limits (J)");
      changed |= ImGui::Checkbox("Limits (J)", &tool.limitsEnabled);
      if (selected) {
        bool pinned = tool.pins.Has(selected);
        if (ImGui::Checkbox("Pin the selected part (P)", &pinned)) {
          tool.TogglePin(selected);
          changed = true;
        }
      }
      if (!tool.pins.All().empty()) {
        if (selected) ImGui::SameLine();
        if (ImGui::Button("Unpin all")) {
          tool.ClearPins();
          changed = true;
        }
      }
    }
  }
  if (scene.poses) changed |= poses.Draw(*scene.poses);
  Camera* camera = scene.camera;
  if (camera && ImGui::CollapsingHeader("View", ImGuiTreeNodeFlags_DefaultOpen)) {
    struct View {
      const char* label;
      ViewPreset preset;
    };
    const View views[] = {{"Front", ViewPreset::kFront},
                          {"Right", ViewPreset::kRight},
                          {"Top", ViewPreset::kTop},
                          {"Back", ViewPreset::kBack}};
    for (int i = 0; i < 4; ++i) {
      if (i > 0) ImGui::SameLine();
      if (RowButton(views[i].label, 4 - i)) {
        ApplyViewPreset(*camera, views[i].preset);
        changed = true;
      }
    }
    if (RowButton(camera->orthographic ? "Perspective" : "Orthographic", 2)) {
      ToggleProjection(*camera);
      changed = true;
    }
    ImGui::SameLine();
    if (RowButton("Frame", 1) && scene.frame) {
      scene.frame();
      changed = true;
    }
    if (scene.exportPose && RowButton("Export pose (F11)", 1)) {
      scene.exportPose();
      changed = true;
    }
    const float focal = FocalLengthOf(camera->fov);
    // As the help header shows it: "Field of View: 37.8 deg (35 mm)".
    ImGui::Text("Field of View: %3.1f deg (%2.0f mm)", static_cast<double>(camera->fov),
                static_cast<double>(focal));
    for (int i = 0; i < 6; ++i) {
      if (i % 3 != 0) ImGui::SameLine();
      char label[32];
      std::snprintf(label, sizeof label, "%.0f mm##lens", static_cast<double>(kLenses[i]));
      const bool current = std::fabs(focal - kLenses[i]) < 0.5f;
      if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
      if (RowButton(label, 3 - i % 3)) {
        ApplyLens(*camera, kLenses[i]);
        chosenLens = kLenses[i];
        changed = true;
      }
      if (current) ImGui::PopStyleColor();
      if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%3.1f deg", static_cast<double>(FieldOfViewOf(kLenses[i])));
      }
    }
  }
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
  DrawReference(scene);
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
