// Messages for the user: the line on standard output that scripts and tests read stays as it
// was, and the window's status line (ui/) gets the same news through the notice sink.
#pragma once

#include <functional>

using NoticeSink = std::function<void(const char* text, bool error)>;
// The status line installs its sink; an empty function removes it.
void SetNoticeSink(NoticeSink sink);

// Prints the line (and a newline) on standard output, flushed, and passes the same text on.
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Passes text on without printing: where the printed line words it for scripts.
void ShowNotice(bool error, const char* format, ...) __attribute__((format(printf, 2, 3)));
