/*
 * Formats in two passes, each over its own copy of args: the first measures, the second writes
 * into a buffer of that size.
 */
#include "platform/FormattedText.h"

#include <cstdio>
#include <vector>

std::string FormatArguments(const char* format, va_list args, size_t limit) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A negative length is a formatting error; it gives the same empty string as an empty text.
  if (length <= 0) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1);
  va_list write;
  va_copy(write, args);
  std::vsnprintf(text.data(), text.size(), format, write);
  va_end(write);
  size_t kept = static_cast<size_t>(length);
  if (limit > 0 && kept > limit - 1) kept = limit - 1;
  return std::string(text.data(), kept);
}
