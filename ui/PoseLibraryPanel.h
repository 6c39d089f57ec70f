// The tool panel's section for the figure's named poses: a name field to save the present
// pose under a new name (SHIFT+CTRL+S opens it), the library's poses with their thumbnails,
// loading, renaming and deleting (after a question) the one chosen (bundled poses are
// read-only), and the pose file choosers. Drawn with ImGui widgets; renames and deletes go to
// the library at once, saving and loading to the caller.
#pragma once

#include <functional>
#include <string>

class PoseLibrary;

struct PoseLibraryScene {
  PoseLibrary* library = nullptr;
  // The texture of a thumbnail file (0: none to show).
  std::function<unsigned int(const std::string& path)> thumbnail;
  // Save the present pose under name, load the pose file at path.
  std::function<void(const std::string& name)> save;
  std::function<void(const std::string& path)> load;
  // A file chooser for a pose file to read, and for one to write the pose to (absent: no
  // buttons).
  std::function<void()> openPoseFile;
  std::function<void()> savePoseAs;
};

class PoseLibraryPanel {
 public:
  static constexpr float kThumbnailWidth = 64.0f;
  static constexpr float kThumbnailHeight = 48.0f;

  // The section, its header included. True when the user did something.
  bool Draw(PoseLibraryScene& scene);
  // The next Draw opens the section and puts the keyboard into the name field.
  void OpenNameField() { focusName = true; }

 private:
  void DrawFileButtons(PoseLibraryScene& scene);
  void DrawNameField(PoseLibraryScene& scene);
  void DrawList(PoseLibraryScene& scene);
  void DrawActions(PoseLibraryScene& scene);
  void DrawDeleteQuestion(PoseLibraryScene& scene);
  // A rename or delete went wrong: said in the section and on the status line.
  void Failed(const std::string& what);

  static constexpr int kSettlingFrames = 2;
  int settlingFrames = 0;
  char newName[128] = "";
  char renameTo[128] = "";
  std::string chosen;  // the name chosen in the list; empty for none
  std::string problem;  // of the last rename or delete
  bool focusName = false;
  bool renaming = false;
  bool focusRename = false;
  bool askDelete = false;
  bool changed = false;
};
