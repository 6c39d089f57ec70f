// The figure's tree as text, one line per node, for --info and for tests.
#pragma once

#include <functional>
#include <string>

class Branch;
class LogSink;
class XMLHierarchy;
struct FigureDescription;

// Pre-order, two spaces of indent per depth:
//   model NAME pivot X Y Z direction X Y Z length L vertices V triangles T collision yes
//   group A,B pivot ... collision no,yes
// (numbers with %g; a group's names and flags in member order, its counts summed), from the
// description of a built figure: its rest pivots and axes, and its parts' meshes.
// "empty figure" when it has no nodes. Every line ends with a newline.
std::string DescribeFigure(const FigureDescription& figure);

// --print-pose: one line per node in pre-order, by its first part's name, with its world
// matrix (column-major, %.9g so that a line reads back to the same floats):
//   pose NAME m0 m1 ... m15
// "pose empty figure" when root is null. A part without a name prints as "-".
std::string DescribePose(Branch* root);

// --info: loads the figure at path without any window, its log lines going to log (the
// caller's, which prints them), then prints the tree to standard output. Returns 0, or 1 when
// an error line was logged or an error box came up (its text goes to standard error). For the
// end of the process: the figure is freed only when FreeAtExit says so, and left to the
// operating system otherwise.
int RunFigureInfo(const char* path, LogSink& log);

// What --info and --check share: the figure at path loaded as RunFigureInfo loads it, then
// handed to report, which prints and says whether it found something. Returns 1 when it did,
// an error line was logged or an error box came up; else 0.
int RunWithoutWindow(const char* path, LogSink& log,
                     const std::function<bool(XMLHierarchy&)>& report);
