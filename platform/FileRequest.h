// What a file chooser is asked for (title, open or save, start folder, filter) and where a
// running chooser stands; shared by the desktop's chooser, zenity and the in-window browser.
#pragma once

#include <string>
#include <vector>

struct FileRequest {
  std::string title;
  bool save = false;            // a file to write (it need not exist) rather than one to read
  std::string folder;           // where the chooser starts; empty: the working folder
  std::string name;             // for save: the name offered
  std::string filterName;       // "Figures"
  std::vector<std::string> endings;  // ".xml", ".glb": the files shown (any letter case)
};

enum class ChooserState { kIdle, kRunning, kChosen, kCancelled, kFailed };

// Whether a file's name ends in one of the request's endings (all names pass with none).
bool MatchesRequest(const FileRequest& request, const std::string& name);
