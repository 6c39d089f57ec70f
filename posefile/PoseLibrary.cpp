// The pose library's folder: listing, and saving, renaming and deleting its files.
#include "posefile/PoseLibrary.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "figure/NodeNames.h"
#include "platform/AtomicFile.h"
#include "platform/FileNameFit.h"
#include "platform/MakeFolders.h"
#include "posefile/PoseFile.h"
#include "platform/Png.h"
#include "platform/RegularFile.h"

namespace {
constexpr const char* kPoseEnding = ".pose";
constexpr const char* kThumbnailEnding = ".png";

bool EndsWith(const std::string& text, const char* ending) {
  const size_t length = std::strlen(ending);
  return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The thumbnail's bytes, written whole or not at all.
bool WriteThumbnail(const std::string& path, const Thumbnail& thumbnail, std::string* error) {
  std::string bytes, reason;
  if (!EncodePng(thumbnail.width, thumbnail.height, thumbnail.rgb.data(), false, &bytes, &reason)) {
    *error = "the thumbnail \"" + path + "\" cannot be encoded: " + reason;
    return false;
  }
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  *error = "\"" + path + "\": " + reason;
  return false;
}
}  // namespace

std::string PoseLibraryFolderBeside(const std::string& figurePath) {
  const std::string pose = PosePathBeside(figurePath);
  return FitPath(pose.substr(0, pose.size() - std::strlen(kPoseEnding)), ".poses");
}

std::string PoseNameProblem(const std::string& name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxPoseNameBytes) {
    return "the name is longer than " + std::to_string(kMaxPoseNameBytes) + " bytes";
  }
  if (name == "." || name == "..") return "\"" + name + "\" names a folder";
  if (name.front() == '.') return "the name may not begin with a dot";
  if (name.front() == ' ') return "the name may not begin with a space";
  if (name.back() == ' ' || name.back() == '.') return "the name may not end with a space or a dot";
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "the name holds a control character";
    if (std::strchr("/\\:*?\"<>|", c)) {
      return std::string("the name may not hold ") + c + " (not one of / \\ : * ? \" < > |)";
    }
  }
  return "";
}

namespace {
// In any letter case, names equal in it by their bytes.
bool NameBefore(const std::string& a, const std::string& b) {
  const std::string la = LowerAscii(a.c_str()), lb = LowerAscii(b.c_str());
  return la != lb ? la < lb : a < b;
}
}  // namespace

std::vector<std::string> PoseNamesAmong(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) {
    if (!EndsWith(file, kPoseEnding)) continue;
    std::string name = file.substr(0, file.size() - std::strlen(kPoseEnding));
    // Hidden files and names the program would not make are not poses of the library.
    if (PoseNameProblem(name).empty()) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), NameBefore);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void PoseLibrary::Refresh() {
  entries = ListFolder(folder, false);
  if (bundledFolder.empty()) return;
  for (PoseLibraryEntry& entry : ListFolder(bundledFolder, true)) {
    if (!FindOwn(entry.name)) entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PoseLibraryEntry& a, const PoseLibraryEntry& b) {
                     return NameBefore(a.name, b.name);
                   });
}

std::vector<PoseLibraryEntry> PoseLibrary::ListFolder(const std::string& from, bool bundled) const {
  std::vector<PoseLibraryEntry> listed;
  DIR* dir = from.empty() ? nullptr : opendir(from.c_str());
  if (!dir) return listed;
  std::vector<std::string> files;
  while (const dirent* item = readdir(dir)) files.push_back(item->d_name);
  closedir(dir);
  for (const std::string& name : PoseNamesAmong(files)) {
    PoseLibraryEntry entry;
    entry.name = name;
    entry.bundled = bundled;
    entry.path = from + "/" + name + kPoseEnding;
    const std::string thumbnail = from + "/" + name + kThumbnailEnding;
    if (IsRegularFile(thumbnail)) entry.thumbnailPath = thumbnail;
    std::string text;
    std::vector<PoseEntry> nodes, pins;
    if (!ReadTextFile(entry.path, &text, &entry.problem) ||
        !ParsePose(text, &nodes, &entry.problem, &pins)) {
      entry.broken = true;
    }
    listed.push_back(std::move(entry));
  }
  return listed;
}

const PoseLibraryEntry* PoseLibrary::Find(const std::string& name) const {
  for (const PoseLibraryEntry& entry : entries) {
    if (EqualIgnoringAsciiCase(entry.name.c_str(), name.c_str())) return &entry;
  }
  return nullptr;
}

const PoseLibraryEntry* PoseLibrary::FindOwn(const std::string& name) const {
  for (const PoseLibraryEntry& entry : entries) {
    if (!entry.bundled && EqualIgnoringAsciiCase(entry.name.c_str(), name.c_str())) return &entry;
  }
  return nullptr;
}

std::string PoseLibrary::PosePath(const std::string& name) const {
  return folder + "/" + name + kPoseEnding;
}

std::string PoseLibrary::ThumbnailPath(const std::string& name) const {
  return folder + "/" + name + kThumbnailEnding;
}

bool PoseLibrary::Save(const std::string& name, const std::string& poseText,
                       const Thumbnail* thumbnail, std::string* error) {
  Refresh();
  *error = PoseNameProblem(name);
  if (!error->empty()) return false;
  if (folder.empty()) {
    *error = "there is no folder for your own poses (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  if (FindOwn(name) || Exists(PosePath(name))) {
    *error = "a pose named \"" + name + "\" is already in the library";
    return false;
  }
  if (!MakeFolders(folder, 0777, error)) return false;
  // Pose names are short enough for the usual 255 bytes; a folder that takes fewer refuses
  // the name rather than shortening it, as the name is what the library lists.
  if (FitFileName(name, kPoseEnding, LongestFileName(folder)) != name + kPoseEnding) {
    *error = "the name is longer than the files of \"" + folder + "\" may be";
    return false;
  }
  // The picture first: a pose listed is a pose whose thumbnail, if any, is whole. Either
  // failing leaves neither file.
  const bool withThumbnail = thumbnail && thumbnail->width > 0 && thumbnail->height > 0 &&
                             thumbnail->rgb.size() == static_cast<size_t>(thumbnail->width) *
                                                          static_cast<size_t>(thumbnail->height) * 3;
  const char* kNothingLeft = "; nothing of the pose was left";
  if (withThumbnail && !WriteThumbnail(ThumbnailPath(name), *thumbnail, error)) {
    *error += kNothingLeft;
    return false;
  }
  std::string reason;
  const bool ok = WriteFileAtomically(PosePath(name), poseText, &reason);
  if (!ok) {
    *error = "\"" + PosePath(name) + "\": " + reason + kNothingLeft;
    if (withThumbnail) unlink(ThumbnailPath(name).c_str());
  }
  Refresh();
  return ok;
}

bool PoseLibrary::Existing(const std::string& name, const PoseLibraryEntry** entry,
                           std::string* error) {
  Refresh();
  for (const PoseLibraryEntry& each : entries) {
    *entry = &each;
    if (each.name == name) return true;
  }
  *entry = nullptr;
  *error = "the library has no pose named \"" + name + "\"";
  return false;
}

namespace {
// Bundled poses belong to the program: the user's own copy is made by saving under the name.
bool RefuseBundled(const PoseLibraryEntry& entry, const char* what, std::string* error) {
  if (!entry.bundled) return false;
  *error = "\"" + entry.name + "\" is a bundled pose and cannot be " + what;
  return true;
}
}  // namespace

bool PoseLibrary::Rename(const std::string& from, const std::string& to, std::string* error) {
  const PoseLibraryEntry* entry = nullptr;
  if (!Existing(from, &entry, error) || RefuseBundled(*entry, "renamed", error)) return false;
  *error = PoseNameProblem(to);
  if (!error->empty()) return false;
  if (to == from) return true;
  const PoseLibraryEntry* taken = FindOwn(to);
  if ((taken && taken != entry) || (!taken && Exists(PosePath(to)))) {
    *error = "a pose named \"" + to + "\" is already in the library";
    return false;
  }
  const std::string oldThumbnail = entry->thumbnailPath;
  if (std::rename(entry->path.c_str(), PosePath(to).c_str()) != 0) {
    *error = "can't rename \"" + entry->path + "\": " + std::strerror(errno);
    Refresh();
    return false;
  }
  // A thumbnail that stays behind is only a missing picture: the pose itself has moved.
  if (!oldThumbnail.empty()) std::rename(oldThumbnail.c_str(), ThumbnailPath(to).c_str());
  Refresh();
  return true;
}

bool PoseLibrary::Delete(const std::string& name, std::string* error) {
  const PoseLibraryEntry* entry = nullptr;
  if (!Existing(name, &entry, error) || RefuseBundled(*entry, "deleted", error)) return false;
  if (unlink(entry->path.c_str()) != 0) {
    *error = "can't delete \"" + entry->path + "\": " + std::strerror(errno);
    Refresh();
    return false;
  }
  if (!entry->thumbnailPath.empty()) unlink(entry->thumbnailPath.c_str());
  Refresh();
  return true;
}
