// The in-window file chooser, where neither the desktop's nor zenity is there: a folder's
// subfolders and the files of the asked types, a path field, OK and Cancel. The listing and
// the choice are plain methods (tests call them); Draw issues the ImGui window.
#pragma once

#include <string>
#include <vector>

#include "platform/FileRequest.h"

class FileBrowser {
 public:
  struct Item {
    std::string name;
    bool folder = false;
  };

  // Shows the browser for request, listing its folder (the working folder when empty).
  void Open(const FileRequest& request);
  bool Showing() const { return showing; }
  // Lists folder: ".." and the subfolders first, then the files the request's endings take,
  // each by name; hidden ones left out. False, with Problem() saying why and the last listing
  // kept, when the folder cannot be read.
  bool ListFolder(const std::string& folder);
  const std::vector<Item>& Items() const { return items; }
  const std::string& Folder() const { return folder; }
  const std::string& Problem() const { return problem; }
  // What OK does with the field's text: a folder is entered; a file (for save, any name that
  // is not a folder) is chosen. Relative text is taken in the listed folder. True when chosen.
  bool Accept(const std::string& typed);
  void Cancel();
  // The answer since the last call: kChosen with *path, kCancelled, kRunning while it shows,
  // kIdle otherwise.
  ChooserState Poll(std::string* path);
  // Issues the window while it shows (inside an ImGui frame); true when the picture changed.
  bool Draw();

 private:
  std::string PathIn(const std::string& typed) const;
  FileRequest request;
  std::string folder;
  std::vector<Item> items;
  std::string problem;
  std::string chosen;
  char field[1024] = "";
  bool showing = false;
  bool appearing = false;
  ChooserState state = ChooserState::kIdle;
};
