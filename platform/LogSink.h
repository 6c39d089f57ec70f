// Where loading reports to: one line at a time and the progress through a range. The loading
// window is one sink; the readers below the interface know nothing of windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LogSink {
 public:
  virtual ~LogSink() = default;

  // A log line holds at most this many bytes with its end (longer ones are cut).
  static constexpr size_t kLineLimit = 1024;
  // One line of the log, already formatted.
  virtual void Line(const std::string& text) = 0;
  // The progress: position runs from low to high.
  virtual void SetRange(int32_t low, int32_t high) = 0;
  virtual void SetPosition(int32_t position) = 0;

  // A new log begins under title, and loading has ended (a window waits there until the user
  // has read it). Sinks without a window need neither.
  virtual void Open(const char* /*title*/) {}
  virtual void WaitForOk() {}

  // Whether text reports an error: such lines begin with "Error".
  static bool IsErrorLine(const std::string& text) { return text.compare(0, 5, "Error") == 0; }

  // Appends one printf-style line (bounded by kLineLimit).
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
};
