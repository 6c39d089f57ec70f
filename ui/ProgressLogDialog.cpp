// The loading window's state and log. The window itself is a platform tool window; in
// answer-for-user mode (--yes) no window opens and each line goes to standard output.
#include "ui/ProgressLogDialog.h"

#include <cstdarg>
#include <cstdio>

namespace {
bool answerForUser = false;
}

void ProgressLogDialog::SetAnswerForUser(bool on) { answerForUser = on; }

ProgressLogDialog::ProgressLogDialog() = default;

ProgressLogDialog::~ProgressLogDialog() = default;

void ProgressLogDialog::Open(const char* /*title*/) {
  if (IsOpen()) return;
  lines.clear();
  done = false;
  okEnabled = false;
  rangeLow = rangeHigh = position = 0;
  printing = true;
}

bool ProgressLogDialog::IsOpen() const { return printing || window != nullptr; }

void ProgressLogDialog::Log(const char* format, ...) {
  if (!IsOpen()) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  lines.emplace_back(text);
  if (answerForUser) {
    std::printf("%s\n", text);
    std::fflush(stdout);
  }
}

void ProgressLogDialog::SetRange(int32_t low, int32_t high) {
  if (!IsOpen()) return;
  rangeLow = low;
  rangeHigh = high;
  position = 0;
}

void ProgressLogDialog::SetPosition(int32_t newPosition) {
  if (!IsOpen()) return;
  position = newPosition;
}

void ProgressLogDialog::WaitForOk() {
  if (!IsOpen()) return;
  okEnabled = true;
  done = true;
  printing = false;
}
