// Standard output as a log.
#include "platform/TerminalLog.h"

#include <cstdio>

void TerminalLog::Line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}
