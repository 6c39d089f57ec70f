// The posing tool's pose files: the pose as text, saving and loading it, a partial pose (a
// hand preset) over the present one, and where the files and the library folder lie.
#pragma once

#include <string>
#include <vector>

#include "posefile/PoseFile.h"

class Branch;
class PoseTool;

class PoseFiles {
 public:
  // tool outlives the files; figurePath names the figure file, pose files go beside it.
  PoseFiles(PoseTool& tool, const std::string& figurePath);
  PoseFiles(const PoseFiles&) = delete;
  PoseFiles& operator=(const PoseFiles&) = delete;

  // See PoseTool for each.
  bool Save(const std::string& path);
  bool Load(const std::string& path);
  bool ApplyText(const std::string& text, std::string* error);
  bool ApplyPartial(const std::string& path, bool collisions);
  std::string Text() const;
  std::string PosePath() const;
  std::string LibraryFolder(const std::string& libraryName) const;
  const std::string& FigurePath() const { return figurePath; }

 private:
  // The nodes that a pose file's pin lines name; false with *error for a name of no node.
  bool MatchPins(const std::vector<PoseEntry>& entries, std::vector<Branch*>* pinned,
                 std::string* error) const;

  PoseTool& tool;
  std::string figurePath;
};
