// The zenity program as file chooser, where the desktop offers none: started with an argument
// vector (no shell), its answer read from its standard output without blocking the frames.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/FileRequest.h"

class ZenityFileChooser {
 public:
  ZenityFileChooser() = default;
  // A chooser still open is closed (its process ends).
  ~ZenityFileChooser();
  ZenityFileChooser(const ZenityFileChooser&) = delete;
  ZenityFileChooser& operator=(const ZenityFileChooser&) = delete;

  // The zenity executable on PATH; empty when there is none.
  static std::string Find();
  // zenity's arguments for request, its own name first.
  static std::vector<std::string> Arguments(const FileRequest& request);
  // Starts zenity; false with *error when it cannot run (then nothing is left running).
  bool Start(const FileRequest& request, std::string* error);
  // Where it stands; kChosen gives *path, kFailed *error, once, after which it is idle.
  ChooserState Poll(std::string* path, std::string* error);

 private:
  void Stop();
  pid_t child = -1;
  int output = -1;  // the read end of its standard output
  std::string answer;
};
