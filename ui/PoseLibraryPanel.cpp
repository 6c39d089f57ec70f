// The named poses' section of the tool panel.
#include "ui/PoseLibraryPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "posefile/PoseLibrary.h"
#include "platform/Notice.h"
#include "ui/PanelWidgets.h"

namespace {
const ImVec4 kRed(0.85f, 0.1f, 0.1f, 1.0f);
const char* const kNoPicture = "no picture";
const char* const kBundledTip = "bundled with Karvel: read-only (saving under its name makes your own copy)";

// The whole text in a fixed buffer (names are far shorter than the buffers).
void CopyName(const std::string& name, char* buffer, size_t size) {
  std::strncpy(buffer, name.c_str(), size - 1);
  buffer[size - 1] = '\0';
}

// A thumbnail file that could not be shown (the reason went to the log): its place, saying so.
void DrawNoPicture(const ImVec2& size) {
  // The dummy takes the picture's space, so the row keeps its layout; the text goes to the draw
  // list and adds no item of its own.
  ImGui::Dummy(size);
  const ImVec2 corner = ImGui::GetItemRectMin();
  const ImVec2 text = ImGui::CalcTextSize(kNoPicture);
  // Centres the text; the max keeps wider text from starting left of the picture's place.
  const ImVec2 at(corner.x + std::max(0.0f, (size.x - text.x) * 0.5f),
                  corner.y + std::max(0.0f, (size.y - text.y) * 0.5f));
  ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), kNoPicture);
}
}  // namespace

// Keeps the message for DrawActions to show under the list and raises a notice as well. It goes
// through "%s", as a pose name may contain a percent sign.
void PoseLibraryPanel::Failed(const std::string& what) {
  problem = what;
  ShowNotice(true, "%s", what.c_str());
}

void PoseLibraryPanel::DrawFileButtons(PoseLibraryScene& scene) {
  // The buttons come as a pair: if either callback is unset, neither is drawn.
  if (!scene.openPoseFile || !scene.savePoseAs) return;
  const float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  if (ImGui::Button("Open pose file...", ImVec2(width, 0))) {
    scene.openPoseFile();
    changed = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("Save pose as...", ImVec2(width, 0))) {
    scene.savePoseAs();
    changed = true;
  }
}

void PoseLibraryPanel::DrawNameField(PoseLibraryScene& scene) {
  PoseLibrary& library = *scene.library;
  if (focusName) {
    // Applies to the next item, so it must come before the field. The settling frames then make
    // Draw report a change for the frames that follow.
    ImGui::SetKeyboardFocusHere();
    focusName = false;
    settlingFrames = kSettlingFrames;
  }
  ImGui::SetNextItemWidth(-60.0f);
  const bool entered = ImGui::InputTextWithHint("##newPose", "name of the new pose", newName,
                                                sizeof newName,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  const std::string name = newName;
  // An empty name gets no message, since nothing is wrong yet, but Save stays disabled. Otherwise
  // the name's form is checked first, then whether the user's own poses have it already.
  std::string why = name.empty() ? "" : PoseNameProblem(name);
  if (why.empty() && library.FindOwn(name)) why = "a pose of that name is in the library";
  const PoseLibraryEntry* bundled = why.empty() && !name.empty() ? library.Find(name) : nullptr;
  ImGui::SameLine();
  ImGui::BeginDisabled(name.empty() || !why.empty());
  const bool clicked = ImGui::Button("Save##newPose");
  ImGui::EndDisabled();
  // Enter in the field bypasses the disabled button, so the name is tested again here.
  if ((clicked || entered) && !name.empty() && why.empty() && scene.save) {
    scene.save(name);
    // Selects the new pose in the list. The field is emptied so that the next frame does not
    // report the name just saved as already taken.
    chosen = name;
    newName[0] = '\0';
    changed = true;
  }
  if (!why.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    ImGui::TextWrapped("%s", why.c_str());
    ImGui::PopStyleColor();
  } else if (bundled && bundled->bundled) {
    ImGui::TextWrapped("saves your own \"%s\" in place of the bundled one", name.c_str());
  }
}

void PoseLibraryPanel::DrawList(PoseLibraryScene& scene) {
  PoseLibrary& library = *scene.library;
  if (library.Entries().empty()) {
    ImGui::TextDisabled("no named poses yet");
    return;
  }
  const float rowHeight = kThumbnailHeight + ImGui::GetStyle().ItemSpacing.y;
  // The list grows with its entries up to four and a half rows and scrolls beyond that: two poses
  // take two rows, ten take 4.5, plus 8 pixels.
  const float listHeight =
      std::min(4.5f * rowHeight, library.Entries().size() * rowHeight) + 8.0f;
  ImGui::BeginChild("poses", ImVec2(0, listHeight), true);
  for (const PoseLibraryEntry& entry : library.Entries()) {
    ImGui::PushID(entry.name.c_str());
    const ImVec2 size(kThumbnailWidth, kThumbnailHeight);
    // Zero covers two cases told apart below: an entry with a thumbnail path whose picture is not
    // available shows "no picture", one without a path leaves the space blank.
    const unsigned int texture =
        entry.thumbnailPath.empty() || !scene.thumbnail ? 0 : scene.thumbnail(entry.thumbnailPath);
    if (texture != 0) {
      ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), size);
    } else if (!entry.thumbnailPath.empty()) {
      DrawNoPicture(size);
    } else {
      ImGui::Dummy(size);
    }
    ImGui::SameLine();
    const std::string label = entry.broken ? entry.name + " (broken)" : entry.name;
    // The pop after the Selectable tests the same flag; the two must stay paired, or the colour
    // stack goes out of balance.
    if (entry.broken) ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    const bool clicked =
        ImGui::Selectable(label.c_str(), chosen == entry.name,
                          ImGuiSelectableFlags_AllowDoubleClick, ImVec2(0, kThumbnailHeight));
    if (entry.broken) ImGui::PopStyleColor();
    if (entry.broken && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entry.problem.c_str());
    if (!entry.broken && entry.bundled && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kBundledTip);
    if (clicked) {
      // The rename field acts on the chosen pose, so picking another one ends a rename under way;
      // clicking the same pose again keeps it.
      if (chosen != entry.name) renaming = false;
      chosen = entry.name;
      problem.clear();
      changed = true;
      // A double click loads at once.
      if (ImGui::IsMouseDoubleClicked(0) && !entry.broken && scene.load) scene.load(entry.path);
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void PoseLibraryPanel::DrawActions(PoseLibraryScene& scene) {
  PoseLibrary& library = *scene.library;
  // The entry is looked up by name in each frame and no pointer is kept between frames, as saving,
  // renaming or deleting changes the library. If the chosen name is gone, the actions vanish and a
  // rename ends.
  const PoseLibraryEntry* entry = nullptr;
  for (const PoseLibraryEntry& each : library.Entries()) {
    if (each.name == chosen) entry = &each;
  }
  if (!entry) {
    renaming = false;
    return;
  }
  if (renaming) {
    if (focusRename) {
      ImGui::SetKeyboardFocusHere();
      focusRename = false;
      settlingFrames = kSettlingFrames;
    }
    ImGui::SetNextItemWidth(-120.0f);
    const bool entered = ImGui::InputText("##renamePose", renameTo, sizeof renameTo,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    const bool ok = ImGui::Button("Rename##ok") || entered;
    ImGui::SameLine();
    if (ImGui::Button("Cancel##rename")) renaming = false;
    if (ok) {
      // entry points into the library's entries, which Rename changes, so the old name is copied
      // first; the messages need it afterwards.
      const std::string from = entry->name, to = renameTo;
      std::string error;
      if (library.Rename(from, to, &error)) {
        PrintNotice("pose \"%s\" renamed to \"%s\"", from.c_str(), to.c_str());
        // The selection follows the new name, or the next frame's lookup would find nothing. After
        // a failure the field stays open with its text and the reason is shown below.
        chosen = to;
        renaming = false;
        problem.clear();
      } else {
        Failed("pose \"" + from + "\" not renamed: " + error);
      }
      changed = true;
    }
  } else {
    // Three buttons and two gaps: 320 pixels with a spacing of 10 give (320 - 20) / 3 = 100 each.
    const float width = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    // A broken pose cannot be loaded, but unless it is bundled it can still be renamed or deleted.
    ImGui::BeginDisabled(entry->broken);
    if (ImGui::Button("Load##pose", ImVec2(width, 0)) && scene.load) {
      scene.load(entry->path);
      changed = true;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Covers both Rename and Delete, as bundled poses are read-only.
    ImGui::BeginDisabled(entry->bundled);
    if (ImGui::Button("Rename##pose", ImVec2(width, 0))) {
      CopyName(entry->name, renameTo, sizeof renameTo);
      renaming = true;
      focusRename = true;
      changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Delete##pose", ImVec2(width, 0))) {
      // Only a flag is set here; DrawDeleteQuestion opens the popup, so that OpenPopup and
      // BeginPopupModal run in the same ID scope.
      askDelete = true;
      changed = true;
    }
    ImGui::EndDisabled();
  }
  if (!problem.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    ImGui::TextWrapped("%s", problem.c_str());
    ImGui::PopStyleColor();
  }
}

// Must be called in each frame while the question is open, as ImGui shows a popup only when it is
// submitted. askDelete opens it once; after that ImGui keeps it open until a button or Escape
// closes it.
void PoseLibraryPanel::DrawDeleteQuestion(PoseLibraryScene& scene) {
  const char* title = "Delete pose?";
  if (askDelete) {
    ImGui::OpenPopup(title);
    askDelete = false;
  }
  if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::Text("Delete the pose \"%s\" and its thumbnail?", chosen.c_str());
  ImGui::TextDisabled("This cannot be undone.");
  if (ImGui::Button("Delete", ImVec2(100, 0))) {
    std::string error;
    // Deletes by chosen, which the list cannot change meanwhile because the modal blocks clicks
    // outside it.
    if (scene.library->Delete(chosen, &error)) {
      PrintNotice("pose \"%s\" deleted", chosen.c_str());
      // Cleared only after the notice, which still needs the name.
      chosen.clear();
      problem.clear();
    } else {
      Failed("pose \"" + chosen + "\" not deleted: " + error);
    }
    changed = true;
    // Closes after a failure too; the reason then stands under the pose's buttons, as chosen is
    // kept.
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Keep", ImVec2(100, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    changed = true;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

bool PoseLibraryPanel::Draw(PoseLibraryScene& scene) {
  // ImGui gives a field the keyboard a frame after it is asked to and says so a frame later:
  // until then keys would still reach the scene, so those frames are drawn at once.
  changed = settlingFrames > 0;
  if (settlingFrames > 0) --settlingFrames;
  if (!scene.library) return changed;
  // Opens a collapsed section when the name field is to get the keyboard; otherwise DrawNameField
  // would not run and focusName would stay pending. It applies to the next header, so it must come
  // before SectionHeader.
  if (focusName) ImGui::SetNextItemOpen(true);
  if (!SectionHeader("Named poses", false)) {
    // The question stays answerable whatever the header does.
    DrawDeleteQuestion(scene);
    return changed;
  }
  DrawFileButtons(scene);
  DrawNameField(scene);
  DrawList(scene);
  DrawActions(scene);
  DrawDeleteQuestion(scene);
  return changed;
}
