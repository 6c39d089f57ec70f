/*
 * Formats printf-style arguments into one string, bounded by kLineLimit, for the sink's own Line.
 */
#include "platform/LogSink.h"

#include <cstdarg>

#include "platform/FormattedText.h"

void LogSink::Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArguments(format, args, kLineLimit);
  va_end(args);
  Line(text);
}
