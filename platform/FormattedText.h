// printf-style formatting into a string, for the message functions that take a format.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// The text format and args make. With a limit, a longer text is cut after limit - 1 bytes, as
// a buffer of limit bytes would hold it: for lines whose readers (the log, the boxes) keep
// lines of bounded length. limit 0 cuts nothing. args is left as it was (read from a copy).
std::string FormatArguments(const char* format, va_list args, size_t limit = 0);
