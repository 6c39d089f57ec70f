// The loading window: a log, a progress bar and an OK button that loading waits on. Every
// operation on a dialog that was never opened or has closed does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ToolWindow;

class ProgressLogDialog {
 public:
  ProgressLogDialog();
  virtual ~ProgressLogDialog();
  ProgressLogDialog(const ProgressLogDialog&) = delete;
  ProgressLogDialog& operator=(const ProgressLogDialog&) = delete;

  // Opens the window titled title; while it is open the main window takes no input.
  void Open(const char* title);
  // Appends one printf-style line (bounded to 1024 characters).
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SetRange(int32_t low, int32_t high);
  // Sets the bar and keeps the windows responsive (events are handled every few ms).
  void SetPosition(int32_t position);
  // Enables OK and handles events until it is pressed; the window then closes.
  void WaitForOk();

  bool IsOpen() const;
  // What has been logged since Open, for tests and --info.
  const std::vector<std::string>& Lines() const { return lines; }

  // With --yes no window opens: Log prints each line to standard output.
  static void SetAnswerForUser(bool on);

 private:
  bool done = false;
  ToolWindow* window = nullptr;  // owned; null while closed
  bool printing = false;         // opened in answer-for-user mode
  bool okEnabled = false;
  int32_t rangeLow = 0;
  int32_t rangeHigh = 0;
  int32_t position = 0;
  std::vector<std::string> lines;
};
