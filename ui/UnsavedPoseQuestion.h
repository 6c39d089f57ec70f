// The question asked before another figure replaces a pose that was not saved: save it first,
// discard it, or keep the present figure. Drawn with ImGui inside the frame loop (the scene
// waits behind it, replayed input answers it as live input does); the caller acts on the answer.
#pragma once

#include <string>

enum class UnsavedPoseAnswer { kNone, kSave, kDiscard, kCancel };

class UnsavedPoseQuestion {
 public:
  // Asks, at the next Draw, about opening the figure at path; savePath is where Save writes.
  void Ask(const std::string& path, const std::string& savePath);
  bool Asking() const { return asking; }
  // The figure the question is about.
  const std::string& Path() const { return path; }
  // Issues the question's window while it is asked; true when the picture changed.
  bool Draw();
  // The answer given since the last call (kNone while there is none); the question is closed
  // once it has one.
  UnsavedPoseAnswer TakeAnswer();
  bool HasAnswer() const { return answer != UnsavedPoseAnswer::kNone; }

 private:
  std::string path;
  std::string savePath;
  bool asking = false;
  bool open = false;
  UnsavedPoseAnswer answer = UnsavedPoseAnswer::kNone;
};
