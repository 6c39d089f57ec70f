// The one limit on an export's size, checked before anything is drawn or written: what
// --size takes and what a window's F11 may ask for.
#pragma once

#include <string>

// The longest side of an export, in pixels. An export holds about 57 bytes per pixel at its
// peak (the multisampled view target, its copies, the encoded files), so the largest takes
// some 4 GB.
constexpr int kMaxExportSide = 8192;

// The longest side the current GL context draws offscreen (its largest renderbuffer and
// viewport), never more than kMaxExportSide. Needs the GL context current.
int LargestExportSide();
// Empty when width x height may be exported with sides of at most largestSide pixels,
// otherwise why not, for the user.
std::string ExportSizeProblem(int width, int height, int largestSide);
