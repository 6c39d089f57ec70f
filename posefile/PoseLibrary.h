// A figure's library of named poses: the folder "<figure name>.poses" beside the figure file,
// one "<name>.pose" file per pose (the pose file format) and its thumbnail "<name>.png"
// beside it; for a bundled figure the user's own folder, with the bundled poses listed beside
// them read-only. Names typed by the user become file names, so every name is checked before
// it touches the folder. The files only: applying a pose is the posing tool's matter.
#pragma once

#include <string>
#include <vector>

// A small picture of the pose: width x height RGB pixels, top row first.
struct Thumbnail {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

struct PoseLibraryEntry {
  std::string name;
  std::string path;           // the .pose file
  std::string thumbnailPath;  // empty when the pose has none
  bool broken = false;        // the file cannot be read or is not a pose file
  std::string problem;        // why it is broken
  bool bundled = false;       // from the bundled folder: read-only
};

// "<figure name>.poses" in the figure file's folder: the figure file's name without its
// extension, as for the single pose file.
std::string PoseLibraryFolderBeside(const std::string& figurePath);

// The longest name, in bytes (with ".pose" and a temporary file's suffix it fits any file
// system's name length).
constexpr size_t kMaxPoseNameBytes = 100;
// Empty when name may name a pose, otherwise why not. Allowed: 1 to kMaxPoseNameBytes bytes
// of printable characters (UTF-8 included), but no / \ : * ? " < > | (path separators, and
// what other systems refuse in file names), no control character, not "." or "..", no dot or
// space first, no space or dot last.
std::string PoseNameProblem(const std::string& name);

// The poses among a folder's file names, as the library lists them: each "<name>.pose" whose
// name is allowed, ordered by name in any letter case (names equal in it by their bytes), once.
std::vector<std::string> PoseNamesAmong(const std::vector<std::string>& files);

class PoseLibrary {
 public:
  PoseLibrary() = default;
  explicit PoseLibrary(std::string folder) : folder(std::move(folder)) {}
  // The user's own folder (made with its parents when the first pose is saved) and the
  // bundled folder, whose poses are listed too but never written, renamed or deleted. An own
  // pose hides a bundled one of the same name in any letter case: saving under a bundled
  // name makes the user's own copy.
  PoseLibrary(std::string folder, std::string bundledFolder)
      : folder(std::move(folder)), bundledFolder(std::move(bundledFolder)) {}

  // Lists the folders again: each "<name>.pose" whose name is allowed, ordered by name in any
  // letter case. A file that cannot be read or does not parse is listed as broken with its
  // problem; it stops no other. A missing folder is an empty library.
  void Refresh();
  const std::vector<PoseLibraryEntry>& Entries() const { return entries; }
  // The entry named name in any letter case, or null.
  const PoseLibraryEntry* Find(const std::string& name) const;
  // The entry named name in any letter case among the user's own poses, or null.
  const PoseLibraryEntry* FindOwn(const std::string& name) const;
  // Where new poses go, and the read-only folder (empty when none).
  const std::string& Folder() const { return folder; }
  const std::string& BundledFolder() const { return bundledFolder; }
  std::string PosePath(const std::string& name) const;
  std::string ThumbnailPath(const std::string& name) const;

  // Each returns false with *error, changing nothing it has not said, and refreshes the list.
  // Save writes a new pose (the folder is made when missing); a name already taken (in any
  // letter case) by an own pose is refused; a bundled pose's name makes an own copy. Rename
  // and Delete refuse bundled poses. thumbnail may be null or empty (no picture is written).
  bool Save(const std::string& name, const std::string& poseText, const Thumbnail* thumbnail,
            std::string* error);
  // The pose and its thumbnail take the new name; a name already taken is refused, except
  // the same name in other letters.
  bool Rename(const std::string& from, const std::string& to, std::string* error);
  bool Delete(const std::string& name, std::string* error);

 private:
  // The entry named name, or false with *error.
  bool Existing(const std::string& name, const PoseLibraryEntry** entry, std::string* error);
  // One folder's poses, marked bundled or not.
  std::vector<PoseLibraryEntry> ListFolder(const std::string& from, bool bundled) const;
  std::string folder;
  std::string bundledFolder;
  std::vector<PoseLibraryEntry> entries;
};
