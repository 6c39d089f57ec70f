// Command-line parsing.
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Turns the argument list into an Options value and keeps one process-wide copy for later readers.
// ParseCommandLine walks the arguments once from left to right and hands numeric values to the two
// small parsers above it. It writes into the caller's Options, not into this copy. The copy
// changes through SetCurrentOptions alone, so CurrentOptions returns the defaults until that has
// been called.
Options current;

// Accepts a whole decimal number from 1 to 1000000000, a range that fits an int, so the cast below
// loses nothing. *frames is written on success only.
bool ParseFrameCount(const char* text, int* frames) {
  if (!text || !*text) return false;
  // strtol reports overflow through errno but does not clear it on success, so a value left by an
  // earlier call would otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // *end must be the terminator, so "12x" is refused: strtol stops at the x with value 12. "0" and
  // "-3" fail the lower bound.
  if (errno != 0 || *end != '\0' || value < 1 || value > 1000000000L) return false;
  *frames = static_cast<int>(value);
  return true;
}

// Only the exact spellings "0", "2", "4", "8" and "16" match, because the text is compared and not
// its numeric value: "08" and "+4" are refused. The -1 that stands for the default tries can
// therefore not be typed; it remains only when the option is absent.
bool ParseSampleCount(const char* text, int* samples) {
  if (!text) return false;
  for (int allowed : {0, 2, 4, 8, 16}) {
    if (std::strcmp(text, std::to_string(allowed).c_str()) == 0) {
      *samples = allowed;
      return true;
    }
  }
  return false;
}
}  // namespace

// One string literal joined from adjacent pieces, so the pointer stays valid for the whole run and
// the caller frees nothing. The text is written by hand, apart from the parser: an option added to
// ParseCommandLine needs its own lines here, and so does a changed default.
const char* UsageText() {
  return "usage: karvel [options] [FIGURE.xml | CHARACTER.glb | CHARACTER.gltf]\n"
         "  FIGURE.xml          the figure file; default \"Karvel.xml\" in the working directory.\n"
         "  CHARACTER.glb/.gltf a glTF character, opened as a figure without a figure file.\n"
         "  --yes               answer for the user: message boxes go to standard error as\n"
         "                      \"ERROR: <text>\"; the loading window does not open and its log\n"
         "                      lines go to standard output.\n"
         "  --frames N          run N drawn frames (N >= 1), then quit with exit status 0.\n"
         "  --screenshot FILE   after the last frame, write the client area as a PNG file, as\n"
         "                      the screen shows it (overlay and selection included).\n"
         "  --record FILE       write the input of every update step to FILE (a text file).\n"
         "  --play FILE         the update steps read their input from FILE instead of the\n"
         "                      mouse and keyboard: one step per frame, quit after its last\n"
         "                      step (or after --frames).\n"
         "  --print-pose        at exit, print each node's world matrix, one line each.\n"
         "  --info              load the figure without any window, print its log and its\n"
         "                      tree, exit 0, or 1 when a loading error was logged.\n"
         "  --check             load the figure without any window, print its log and warnings\n"
         "                      about what the loader passes over in silence (unknown or\n"
         "                      unread attributes, misspelt names, parts that overlap at rest,\n"
         "                      ends that cannot be dragged); exit 1 when there is any.\n"
         "  --pose FILE         apply the pose file FILE once the figure is loaded (exit\n"
         "                      status 1 at the end when it could not be applied).\n"
         "  --samples N         at most N samples per pixel (0, 2, 4, 8 or 16; 0 is none);\n"
         "                      default: the most of 16, 8, 4, 2 the display offers.\n"
         "  --fixed-pipeline    draw with the fixed-function passes even where the driver\n"
         "                      offers shaders.\n"
         "  --help              show this text.\n"
         "  --version           show the version.\n"
         "\n"
         "keys besides the mouse, F1 and F2:\n"
         "  CTRL+Z              undo the last pose change\n"
         "  CTRL+Y, CTRL+SHIFT+Z  redo\n"
         "  CTRL+S              write the pose to <figure name>.pose beside the figure file\n"
         "  CTRL+L              read the pose back from that file\n"
         "  R, SHIFT+R          reset the selected part, or the whole figure, to the rest pose\n"
         "  M                   mirror the selected part's turn onto its left/right counterpart\n"
         "  1, 3, 7             front, right and top view (main row or keypad)\n"
         "  5                   switch between perspective and orthographic projection\n"
         "  F, Home             frame the figure again, from the present view direction\n"
         "  F12                 write the view (no overlay, no selection colours) as\n"
         "                      karvel-YYYYMMDD-HHMMSS.png\n"
         "  I                   switch IK drags on or off: a left drag moves the part's pivot\n"
         "                      and turns the parts above it; on the root, moves the figure;\n"
         "                      CTRL during the drag moves along the view\n"
         "  J                   switch the joint limits on or off\n"
         "  P, SHIFT+P          pin or unpin the selected part; remove all pins\n";
}

// The caller passes Options holding the defaults, since only the fields named on the command line
// are written. The first problem met ends the parse, and options before it have already been
// stored, so on kError *options may be half filled. A repeated option simply overwrites its
// earlier value, while a second figure is an error.
CommandLineAction ParseCommandLine(int argc, const char* const* argv, Options* options,
                                   std::string* error) {
  bool figureGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Null when arg is the last argument; each option that takes a value checks for this before
    // using it. The value is taken whatever it looks like, so "--pose --yes" names a pose file
    // "--yes".
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Returns at once, so what follows is not looked at: "--help --bogus" shows the help, while
      // "--bogus --help" is an error.
      return CommandLineAction::kHelp;
    } else if (std::strcmp(arg, "--version") == 0) {
      return CommandLineAction::kVersion;
    } else if (std::strcmp(arg, "--yes") == 0) {
      options->yes = true;
    } else if (std::strcmp(arg, "--info") == 0) {
      options->info = true;
    } else if (std::strcmp(arg, "--check") == 0) {
      options->check = true;
    } else if (std::strcmp(arg, "--frames") == 0) {
      // A null next fails in the parser too, so the message has to tell a missing number from a
      // bad one.
      if (!ParseFrameCount(next, &options->frames)) {
        *error = next ? std::string("--frames needs a whole number of at least 1, not \"") +
                            next + "\""
                      : "--frames needs a number";
        return CommandLineAction::kError;
      }
      // Steps over the value just used; without this the next round would take it for a figure
      // file.
      ++i;
    } else if (std::strcmp(arg, "--pose") == 0) {
      if (!next || !*next) {
        *error = "--pose needs a file name";
        return CommandLineAction::kError;
      }
      options->posePath = next;
      ++i;
    } else if (std::strcmp(arg, "--samples") == 0) {
      if (!ParseSampleCount(next, &options->samples)) {
        *error = next ? std::string("--samples needs 0, 2, 4, 8 or 16, not \"") + next + "\""
                      : "--samples needs a number";
        return CommandLineAction::kError;
      }
      ++i;
    } else if (std::strcmp(arg, "--fixed-pipeline") == 0) {
      options->fixedPipeline = true;
    } else if (std::strcmp(arg, "--print-pose") == 0) {
      options->printPose = true;
    } else if (std::strcmp(arg, "--record") == 0 || std::strcmp(arg, "--play") == 0) {
      // The two options share this branch. The third character tells them apart afterwards: 'r' in
      // "--record", 'p' in "--play". Another option added to this branch would need a different
      // test.
      if (!next || !*next) {
        *error = std::string(arg) + " needs a file name";
        return CommandLineAction::kError;
      }
      (arg[2] == 'r' ? options->record : options->play) = next;
      ++i;
    } else if (std::strcmp(arg, "--screenshot") == 0) {
      if (!next || !*next) {
        *error = "--screenshot needs a file name";
        return CommandLineAction::kError;
      }
      options->screenshot = next;
      ++i;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      *error = std::string("unknown option \"") + arg + "\"";
      // Reached only after every known option has been compared, so a misspelt one is refused
      // instead of being opened as a figure. A lone "-" does not come here; it is taken as a
      // figure path.
      return CommandLineAction::kError;
    } else {
      // figurePath starts with a default name, so it cannot show whether a figure was named; the
      // separate flag does.
      if (figureGiven) {
        *error = std::string("more than one figure file: \"") + options->figurePath +
                 "\" and \"" + arg + "\"";
        return CommandLineAction::kError;
      }
      options->figurePath = arg;
      figureGiven = true;
    }
  }
  // Combinations are not checked here: --info together with --check, or --record with --play, sets
  // both fields and leaves the choice to the caller.
  return CommandLineAction::kRun;
}

const Options& CurrentOptions() { return current; }
void SetCurrentOptions(const Options& options) { current = options; }
