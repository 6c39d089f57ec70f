// The desktop's own file chooser, asked through the XDG desktop portal on the session bus: a
// request is sent, and its answer comes later as a signal on the request's object. A worker
// thread waits for it, so the frames go on meanwhile.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/FileRequest.h"

class PortalFileChooser {
 public:
  PortalFileChooser() = default;
  // A chooser still open is closed, and the worker joined.
  ~PortalFileChooser();
  PortalFileChooser(const PortalFileChooser&) = delete;
  PortalFileChooser& operator=(const PortalFileChooser&) = delete;

  // Whether the session bus is there and the portal is on it; false with *error saying which.
  static bool Available(std::string* error);
  // Sends the request on a worker; false with *error when there is no portal (nothing runs).
  bool Start(const FileRequest& request, std::string* error);
  // Where it stands; kChosen gives *path, kFailed *error, once, after which it is idle.
  ChooserState Poll(std::string* path, std::string* error);

  // "file:///a%20b" gives "/a b"; empty for anything that is not a local file's URI.
  static std::string PathOfUri(const std::string& uri);

 private:
  void Run(FileRequest request);
  void Finish(ChooserState state, const std::string& text);
  void Join();
  std::thread worker;
  std::atomic<bool> stop{false};
  std::mutex mutex;  // guards the three below
  ChooserState state = ChooserState::kIdle;
  std::string chosen;
  std::string failure;
};
