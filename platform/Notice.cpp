// The notice sink and the two ways into it.
#include "platform/Notice.h"

#include <cstdarg>
#include <cstdio>

namespace {
NoticeSink sink;
}  // namespace

void SetNoticeSink(NoticeSink newSink) { sink = std::move(newSink); }

void PrintNotice(const char* format, ...) {
  // Longer text is cut to 1023 bytes. The sink gets a pointer into this local array, so it must
  // copy whatever it keeps.
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::printf("%s\n", text);
  std::fflush(stdout);
  if (sink) sink(text, false);
}

void ShowNotice(bool error, const char* format, ...) {
  // Without a sink the message is dropped before any formatting.
  if (!sink) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  sink(text, error);
}
