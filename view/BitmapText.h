// Screen text: one bitmap display list per printable ASCII character and a printf-style line
// drawn at a raster position. The help overlay is its only user.
#pragma once

#include <cstdarg>

// The first of the 96 display lists for the codes 32..127. One font exists at a time.
extern unsigned int fontBase;

// Needs the GL context current. Without a usable font the lists stay empty (one line on
// standard error) and texts draw nothing.
void BuildFont();
void DeleteFont();
// Draws the formatted line from (x, y), the left end of its baseline, in the current colour.
// A null format draws nothing; a text longer than 255 characters is cut there.
void PrintText(float x, float y, const char* format, ...) __attribute__((format(printf, 3, 4)));

constexpr int kTextBufferSize = 256;
// The bounded formatting PrintText uses; returns the length of what went into text.
int FormatText(char (&text)[kTextBufferSize], const char* format, va_list args);
