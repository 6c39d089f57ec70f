// The loading window: a log, a progress bar and an OK button that loading waits on. Every
// operation on a dialog that was never opened or has closed does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LogSink.h"
#include "platform/TerminalLog.h"

class ToolWindow;

class ProgressLogDialog : public LogSink {
 public:
  ProgressLogDialog();
  virtual ~ProgressLogDialog();
  ProgressLogDialog(const ProgressLogDialog&) = delete;
  ProgressLogDialog& operator=(const ProgressLogDialog&) = delete;

  // Opens the window titled title over the main window, which takes no input while it is
  // open. Without a current GL context (no main window, as with --info) no window opens: the
  // dialog then only records, and prints its lines when answering for the user.
  void Open(const char* title) override;
  void Line(const std::string& text) override;
  void SetRange(int32_t low, int32_t high) override;
  // Sets the bar and keeps the windows responsive: pending events are handled at most every
  // kPumpIntervalMs and the window repainted at most every kRepaintIntervalMs, both always
  // when the end of the range is reached.
  void SetPosition(int32_t position) override;
  // Fills the bar, enables OK and handles events until it is pressed (or Enter, Space,
  // Escape, or the window's close box); the window then closes and the main window gets its
  // input and the focus back. With SetCloseWhenClean on, a log without an "Error" line closes
  // the window at once.
  void WaitForOk() override;

  bool IsOpen() const;
  // What has been logged since Open, for tests and --info.
  const std::vector<std::string>& Lines() const { return lines; }
  int32_t RangeLow() const { return rangeLow; }
  int32_t RangeHigh() const { return rangeHigh; }
  int32_t Position() const { return position; }
  bool OkEnabled() const { return okEnabled; }
  // Whether a real window is showing (not the printing mode).
  bool HasWindow() const { return window != nullptr; }
  // The window's id in the event queue, 0 without a window.
  uint32_t WindowId() const;

  static constexpr uint32_t kPumpIntervalMs = 10;
  static constexpr uint32_t kRepaintIntervalMs = 30;

  // A new dialog, for SetLogWindowMaker: code handed no log then opens one of its own.
  static LogSink* MakeWindow();
  // With --yes no window opens: Log prints each line to standard output.
  static void SetAnswerForUser(bool on);
  static bool AnswerForUser();
  // The settings' "close the loading window by itself"; off by default.
  static void SetCloseWhenClean(bool on);
  // Whether a logged line begins with "Error".
  bool ErrorLogged() const;

 private:
  void Repaint();
  void Draw();
  void Close();

  bool done = false;
  ToolWindow* window = nullptr;  // owned; null while closed
  bool printing = false;         // opened in answer-for-user mode
  bool okEnabled = false;
  int32_t rangeLow = 0;
  int32_t rangeHigh = 0;
  int32_t position = 0;
  uint32_t lastPump = 0;
  uint32_t lastRepaint = 0;
  bool scrollToEnd = false;
  std::vector<std::string> lines;
  TerminalLog terminal;  // where the lines go in answer-for-user mode
};
