// The notice sink and the two ways into it.
#include "platform/Notice.h"

#include <cstdarg>
#include <cstdio>

#include "platform/FormattedText.h"

namespace {
// The status line shows one line; scripts read the same bounded line.
constexpr size_t kNoticeLimit = 1024;
NoticeSink sink;
}  // namespace

void SetNoticeSink(NoticeSink newSink) { sink = std::move(newSink); }

void PrintNotice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArguments(format, args, kNoticeLimit);
  va_end(args);
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  if (sink) sink(text.c_str(), false);
}

void ShowNotice(bool error, const char* format, ...) {
  if (!sink) return;
  va_list args;
  va_start(args, format);
  const std::string text = FormatArguments(format, args, kNoticeLimit);
  va_end(args);
  sink(text.c_str(), error);
}
