// A log sink for runs without a window: each line goes to standard output as it comes; the
// progress is not shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/LogSink.h"

class TerminalLog : public LogSink {
 public:
  // Prints text and a line end, flushed at once so that the lines keep their place among the
  // program's other output.
  void Line(const std::string& text) override;
  void SetRange(int32_t, int32_t) override {}
  void SetPosition(int32_t) override {}
};
