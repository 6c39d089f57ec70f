// The posing tool's pose files: the pose as text, saving and loading it, a partial pose (a
// hand preset) over the present one, where the files and the library folders lie, and whether
// the pose changed since it was last read or written.
#pragma once

#include <string>
#include <vector>

#include "posefile/PoseFile.h"
#include "posefile/PoseLibrary.h"

class Branch;
class PoseTool;

// The library of a figure whose library folder is libraryFolder: for a figure inside
// bundledFolder the user's own folder below userFolder, with the bundled poses read-only
// beside them; for any other figure the library folder alone, as it is.
PoseLibrary LibraryOfFigure(const std::string& figurePath, const std::string& libraryFolder,
                            const std::string& bundledFolder, const std::string& userFolder);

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
  // The program's bundled folder (empty: none): a bundled figure's pose file is then the
  // user's own, below the user's data folder, never a file in the bundled data.
  void SetBundledFolder(const std::string& folder) { bundledFolder = folder; }
  std::string LibraryFolder(const std::string& libraryName) const;
  const std::string& FigurePath() const { return figurePath; }
  // LibraryOfFigure for this figure, the program's bundled folder (bundledFolder, empty when
  // there is none) and the user's data folder.
  PoseLibrary Library(const std::string& libraryName, const std::string& bundledFolder) const;

  // The present pose is the one last read or written (the rest pose until then); the text
  // is compared, so a change undone is no change.
  void MarkSaved() { savedText = Text(); }
  bool Unsaved() const { return Text() != savedText; }

 private:
  // The nodes that a pose file's pin lines name; false with *error for a name of no node.
  bool MatchPins(const std::vector<PoseEntry>& entries, std::vector<Branch*>* pinned,
                 std::string* error) const;

  PoseTool& tool;
  std::string figurePath;
  std::string bundledFolder;
  std::string savedText;
};
