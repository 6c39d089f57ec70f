// A log sink for tests: keeps every line, the range, the last position and the window calls,
// for assertions on what a loader reported.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LogSink.h"

class LogCollector : public LogSink {
 public:
  void Line(const std::string& text) override { lines.push_back(text); }
  void SetRange(int32_t low, int32_t high) override {
    rangeLow = low;
    rangeHigh = high;
  }
  void SetPosition(int32_t value) override { position = value; }
  void Open(const char* title) override {
    ++opens;
    this->title = title ? title : "";
  }
  void WaitForOk() override { ++waits; }

  const std::vector<std::string>& Lines() const { return lines; }
  int32_t RangeLow() const { return rangeLow; }
  int32_t RangeHigh() const { return rangeHigh; }
  int32_t Position() const { return position; }
  const std::string& Title() const { return title; }
  int Opens() const { return opens; }
  int Waits() const { return waits; }

 private:
  std::vector<std::string> lines;
  int32_t rangeLow = 0;
  int32_t rangeHigh = 0;
  int32_t position = 0;
  std::string title;
  int opens = 0;
  int waits = 0;
};
