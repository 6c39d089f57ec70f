// The folder an export is written into: named after a file and the local time, built under a
// hidden temporary name beside its place and renamed into place only once every file in it
// is whole, so that a failed export leaves nothing that looks like one.
#pragma once

#include <climits>
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

// "<base>-YYYYMMDD-HHMMSS" in local time; attempt n > 1 adds "-n". base is cut (never inside a
// UTF-8 character) so that the name is at most longestName bytes; the time stamp stays whole.
std::string ExportFolderName(const std::string& base, const std::tm& local, int attempt,
                             size_t longestName = NAME_MAX);
// The figure file's name without its folder and ending, letters, digits, "-" and "_" kept
// (others become "_"); "pose" when nothing is left.
std::string ExportBaseName(const std::string& figurePath);
// What the temporary name adds to the export folder's: "." before it, ".partial" after it.
constexpr size_t kPartialNameBytes = 9;

class ExportFolder {
 public:
  ExportFolder() = default;
  // Discards what was not committed.
  ~ExportFolder();
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;

  // Makes parent (and its missing parents) and the temporary folder
  // "<parent>/.<base>-YYYYMMDD-HHMMSS.partial" (now; "-2", "-3" ... when taken). Names are cut
  // so that the temporary one fits the parent's name limit. False with *error.
  bool Begin(const std::string& parent, const std::string& base, std::string* error);
  // The temporary folder the files go into until Commit.
  const std::string& Partial() const { return partial; }
  // Syncs the folder and renames it to "<parent>/<base>-YYYYMMDD-HHMMSS" (or the first of
  // "-2", "-3" ... not taken), the name kept in *folder. False with *error, and the temporary
  // folder discarded, when it cannot be put in place.
  bool Commit(std::string* folder, std::string* error);
  // Removes the temporary folder with its files, and the parents Begin made. False when
  // something could not be removed (then *error says what, when error is not null).
  bool Discard(std::string* error = nullptr);

 private:
  std::string parent;
  std::string base;
  std::tm local{};
  int attempt = 0;
  size_t longest = NAME_MAX;  // the longest export folder name, room left for the marks
  std::string partial;        // empty when there is nothing to discard
  std::vector<std::string> madeParents;  // innermost last
};
