// The modal message box through which fatal and misuse errors reach the user. Formatting is
// bounded: a text longer than the buffer is cut, never written past it.
#pragma once

#include <functional>

// Shows the box (modal to the window whose GL context is current) and returns once the user
// has dismissed it. Returns 1 (the OK answer).
int ErrorBox(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A problem the user asked about (a pose file, an image): the line "Karvel: <text>" on
// standard error and, unless auto answer is on, the box with the caption "ERROR" as well.
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// With auto answer on (--yes), a box prints "ERROR: <text>" to standard error and returns.
void SetErrorBoxAutoAnswer(bool on);
bool ErrorBoxAutoAnswer();

// With a main window the box is drawn inside it (ui/ installs the function that does so);
// the platform's box remains for errors before that window exists.
using InWindowErrorBox = std::function<void(const char* caption, const char* text)>;
void SetInWindowErrorBox(InWindowErrorBox box);

// Tests capture boxes instead of showing them; an empty function restores the normal path.
using ErrorBoxSink = std::function<void(const char* caption, const char* text)>;
void SetErrorBoxSink(ErrorBoxSink sink);
ErrorBoxSink CurrentErrorBoxSink();
