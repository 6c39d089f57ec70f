// --check: the mistakes in a figure that the loader passes over without a word. The figure
// file's elements and attributes are read a second time for what the loader ignores; the
// loaded figure's description is looked at for parts that overlap at rest and ends that
// cannot be dragged.
#pragma once

#include <string>
#include <vector>

class LogSink;
struct FigureDescription;

// Warnings about the figure file's text at path ("Warning at line N: ..."): attributes the
// loader does not know or does not read, names close to a known one, values that do not mean
// what they seem to. Nothing for a file that cannot be read (the loader says so).
std::vector<std::string> CheckFigureFile(const char* path);

// Warnings about a built figure, from its description: collision parts whose meshes overlap
// at rest (with collisions on, once apart they could not come back to the rest pose), and
// parts without children and without a direction (their end cannot be dragged; for a figure
// file, the warning says how to mend it), and a figure that would export taller than 3 m or
// shorter than 5 cm. Nothing for a figure without nodes.
std::vector<std::string> CheckFigureTree(const FigureDescription& figure,
                                         bool fromFigureFile = true);

// --check: loads the figure at path without any window, its log going to log (the caller's,
// which prints it), then prints the warnings and a count. Returns 0 when nothing was found, 1
// when an error was logged or a warning given.
int RunFigureCheck(const char* path, LogSink& log);
