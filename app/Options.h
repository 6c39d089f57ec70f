// The command-line options of one run, parsed once by the entry point and read by later code.
#pragma once

#include <string>

#include "export/ExportSize.h"

struct Options {
  std::string figurePath = "Karvel.xml";
  bool figureGiven = false;  // the command line named the figure; else the entry point picks it
  bool yes = false;         // answer for the user: no boxes, no loading window
  int frames = 0;           // drawn frames before quitting; 0 runs until the window closes
  std::string screenshot;   // PNG written after the last frame; empty for none
  bool info = false;        // print the figure's tree without a window
  bool check = false;       // warn about what the loader passes over, without a window
  std::string posePath;     // pose file applied at start-up; empty for none
  bool poseFromArgument = false;  // posePath came as a plain argument (a .pose file), not --pose
  std::string referencePath;  // reference picture shown at start-up; empty for none
  std::string record;       // input recording written while running; empty for none
  std::string play;         // input recording the update steps read; empty for live input
  bool printPose = false;   // print every node's world matrix at exit
  int samples = -1;         // most samples per pixel to ask for; 0 for none, -1 the default tries
  bool fixedPipeline = false;  // draw with the three fixed-function passes even where GLSL exists
  std::string exportDir;    // the pose export is written into a new folder here, then exit
  int exportWidth = 0;      // the export's picture size; 0 for the window's client size
  int exportHeight = 0;
  bool exportEveryPose = false;  // the export holds every pose of the figure's library
};

enum class CommandLineAction { kRun, kHelp, kVersion, kError };

// Parses argv[1..argc-1] into *options. kError leaves the reason in *error.
CommandLineAction ParseCommandLine(int argc, const char* const* argv, Options* options,
                                   std::string* error);
// A sample count as --samples and the settings file take it: 0, 2, 4, 8 or 16.
bool ParseSampleCount(const char* text, int* samples);
// Whether a plain argument names a pose file (it ends in ".pose") rather than a figure.
bool IsPoseFileName(const std::string& path);
// The --help text.
const char* UsageText();

// The options of this run (defaults until the entry point sets them).
const Options& CurrentOptions();
void SetCurrentOptions(const Options& options);
