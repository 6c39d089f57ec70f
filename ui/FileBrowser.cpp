// The in-window file chooser's listing, choice and window.
#include "ui/FileBrowser.h"

#include <dirent.h>
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
const ImVec4 kRed(0.85f, 0.1f, 0.1f, 1.0f);

// stat follows symbolic links, so a link to a folder counts as a folder. Where stat fails, as on a
// missing path or a dangling link, the answer is false and callers go on as with a file.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Collapses "..", "." and links, so stepping up from "/home/a" gives "/home" and not "/home/a/..",
// and the comparisons with "/" elsewhere can recognise the root. realpath fails on a path that
// does not exist; the path then comes back as it was.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// strncpy writes no terminator when the text fills the space it is given, so the last byte is set
// by hand. Longer text is cut: the 1024-byte field holds at most 1023 bytes. size must be at least
// 1.
void CopyText(const std::string& text, char* buffer, size_t size) {
  std::strncpy(buffer, text.c_str(), size - 1);
  buffer[size - 1] = '\0';
}
}  // namespace

void FileBrowser::Open(const FileRequest& asked) {
  request = asked;
  showing = true;
  appearing = true;
  state = ChooserState::kRunning;
  chosen.clear();
  problem.clear();
  items.clear();
  // Only a save starts with a suggested name; an open request starts with an empty field.
  CopyText(request.save ? request.name : std::string(), field, sizeof field);
  char here[PATH_MAX];
  const std::string start = !request.folder.empty() ? request.folder
                            : getcwd(here, sizeof here) ? std::string(here) : std::string("/");
  // folder is set before the listing is tried, so if ListFolder fails the window still has a path
  // to show and to resolve typed names against, with an empty list and the problem under it.
  folder = Resolved(start);
  ListFolder(folder);
}

bool FileBrowser::ListFolder(const std::string& wanted) {
  DIR* dir = opendir(wanted.c_str());
  if (!dir) {
    problem = "can't read the folder \"" + wanted + "\": " + std::strerror(errno);
    return false;
  }
  // Everything is gathered in locals first; items and folder change only once the reading is done,
  // so a failed opendir leaves the listing on screen intact.
  std::vector<Item> folders, files;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // This also drops the "." and ".." that readdir reports; ".." is put back below, at the top,
    // except in the root.
    if (name.empty() || name[0] == '.') continue;
    const bool isFolder = IsFolder(wanted + "/" + name);
    if (isFolder) {
      folders.push_back({name, true});
    } else if (MatchesRequest(request, name)) {
      files.push_back({name, false});
    }
  }
  closedir(dir);
  // Names compare byte by byte, so capitals come before small letters: "Zoo" sorts ahead of
  // "apple".
  const auto byName = [](const Item& a, const Item& b) { return a.name < b.name; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  items.clear();
  if (wanted != "/") items.push_back({"..", true});
  items.insert(items.end(), folders.begin(), folders.end());
  items.insert(items.end(), files.begin(), files.end());
  folder = wanted;
  problem.clear();
  return true;
}

// In "/home/a" the text "b.txt" becomes "/home/a/b.txt". The root already ends in a slash, so
// there the result is "/b.txt" and not "//b.txt". Absolute text is passed through.
std::string FileBrowser::PathIn(const std::string& typed) const {
  if (!typed.empty() && typed[0] == '/') return typed;
  return folder == "/" ? "/" + typed : folder + "/" + typed;
}

// False does not mean failure: entering a folder also gives false, as no file was chosen. Only a
// real error sets problem.
bool FileBrowser::Accept(const std::string& typed) {
  if (typed.empty()) return false;
  const std::string path = PathIn(typed);
  if (IsFolder(path)) {
    // The field is cleared only once the folder was listed, as its text would otherwise be taken
    // again inside the new folder. After a failure it stays for the user to correct.
    if (ListFolder(Resolved(path))) field[0] = '\0';
    return false;
  }
  struct stat info;
  // A file to open must exist; for a save a missing file is the normal case, so the test is
  // skipped.
  if (!request.save && stat(path.c_str(), &info) != 0) {
    problem = "\"" + path + "\": " + std::strerror(errno);
    return false;
  }
  chosen = path;
  // Clearing showing makes Draw close the popup at the end of its frame, while the answer waits in
  // state and chosen until Poll collects it.
  showing = false;
  state = ChooserState::kChosen;
  return true;
}

void FileBrowser::Cancel() {
  showing = false;
  state = ChooserState::kCancelled;
}

// An answer is handed out once: kChosen and kCancelled fall back to kIdle after being returned,
// while kRunning stays. path is written only for kChosen.
ChooserState FileBrowser::Poll(std::string* path) {
  const ChooserState now = state;
  if (now == ChooserState::kChosen) *path = chosen;
  if (now == ChooserState::kChosen || now == ChooserState::kCancelled) state = ChooserState::kIdle;
  return now;
}

bool FileBrowser::Draw() {
  if (!showing) return false;
  bool changed = appearing;
  // ImGui shows the part before "##" and uses the whole string as the popup's identity, so
  // OpenPopup and BeginPopupModal must get the same string.
  const std::string title = (request.title.empty() ? std::string("Choose a file") : request.title) +
                            "##FileBrowser";
  if (appearing) ImGui::OpenPopup(title.c_str());
  appearing = false;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(520, 420), ImGuiCond_Always);
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr,
                              ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                  ImGuiWindowFlags_NoSavedSettings)) {
    return changed;
  }
  ImGui::TextWrapped("%s", folder.c_str());
  // Room kept below the list: two framed rows, for the path field and the buttons, and one text
  // line for the problem or the filter's name. The negative child height means all the space but
  // this.
  const float bottom = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing();
  ImGui::BeginChild("files", ImVec2(0, -bottom), true);
  // The clicked name is only noted in the loop. Accept may call ListFolder, which rebuilds items,
  // and that would pull the vector from under the iteration.
  std::string enter;
  for (const Item& item : items) {
    const std::string label = item.folder ? item.name + "/" : item.name;
    // field is compared as text, so typing a listed file's name highlights its row as well.
    if (ImGui::Selectable(label.c_str(), field == item.name, ImGuiSelectableFlags_AllowDoubleClick)) {
      changed = true;
      // A folder is entered at the first click; a file's first click only fills the field, and the
      // double click accepts it.
      if (item.folder || ImGui::IsMouseDoubleClicked(0)) enter = item.name;
      if (!item.folder) CopyText(item.name, field, sizeof field);
    }
  }
  ImGui::EndChild();
  if (!enter.empty()) Accept(enter);
  if (!problem.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kRed);
    ImGui::TextWrapped("%s", problem.c_str());
    ImGui::PopStyleColor();
  } else {
    ImGui::TextDisabled("%s", request.filterName.c_str());
  }
  ImGui::SetNextItemWidth(-1.0f);
  // A frame around the field: its white would not show on the window's.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
  const bool entered = ImGui::InputTextWithHint("##path", "a file name, or a path", field, sizeof field,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  if (ImGui::Button("OK", ImVec2(100, 0)) || entered) {
    // field is turned into a temporary string for the call, so Accept can empty the buffer without
    // losing the text it works on.
    Accept(field);
    changed = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(100, 0)) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    Cancel();
    changed = true;
  }
  // Accept or Cancel may have ended the choice above. The popup can be closed only between its
  // Begin and End, so it is done here.
  if (!showing) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return changed;
}
