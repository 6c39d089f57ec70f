/*
 * Edits one ReferenceImage in place and leaves the opening of files to the caller's callbacks.
 * Draw first offers a path field and a chooser, then stops unless a picture is loaded, so the
 * settings below always work on a loaded one. Edits and button presses are gathered in the flag
 * that Draw returns.
 */
#include "ui/ReferencePanel.h"

#include <imgui.h>

#include "view/ReferenceImage.h"
#include "ui/PanelWidgets.h"

bool ReferencePanel::Draw(ReferenceImage* reference,
                          const std::function<void(const std::string& path)>& load,
                          const std::function<void()>& choose) {
  changed = false;
  if (!reference || !SectionHeader("Reference image", false)) return false;
  ImGui::TextWrapped("A PNG or JPEG file (or drop one onto the window):");
  ImGui::SetNextItemWidth(-60.0f);
  const bool entered = ImGui::InputText("##referencePath", referencePath, sizeof referencePath,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::SameLine();
  // The button comes first in the test so that it is still drawn in the frame where Enter was
  // pressed.
  if ((ImGui::Button("Load") || entered) && referencePath[0] != '\0' && load) {
    load(referencePath);
    changed = true;
  }
  if (choose && ImGui::Button("Choose a picture...", ImVec2(-1.0f, 0))) {
    choose();
    changed = true;
  }
  if (!reference->Loaded()) return changed;
  if (reference->shownWidth == reference->width && reference->shownHeight == reference->height) {
    ImGui::TextDisabled("%d x %d", reference->width, reference->height);
  } else {
    // Beyond the largest texture: the user sees why it looks softer than the file.
    ImGui::TextDisabled("%d x %d, drawn at %d x %d", reference->width, reference->height,
                        reference->shownWidth, reference->shownHeight);
  }
  changed |= ImGui::SliderFloat("Opacity", &reference->opacity, 0.05f, 1.0f, "%.2f",
                                ImGuiSliderFlags_AlwaysClamp);
  changed |= ImGui::Checkbox("In front of the figure", &reference->inFront);
  // RadioButton works on an int, so the fit passes through 0 or 1 and is written back only when it
  // differs; an untouched section then reports no change.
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
  // Comes last because nothing after it reads the picture in this frame.
  if (ImGui::Button("Remove")) {
    reference->Clear();
    changed = true;
  }
  return changed;
}
