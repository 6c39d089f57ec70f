// Command-line parsing.
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
Options current;

bool ParseFrameCount(const char* text, int* frames) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > 1000000000L) return false;
  *frames = static_cast<int>(value);
  return true;
}

}  // namespace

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

namespace {
// Digits at *p, 1..kMaxExportSide; *p moves past them.
bool ParseSide(const char** p, int* side) {
  if (!std::isdigit(static_cast<unsigned char>(**p))) return false;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(**p)); ++*p) {
    value = value * 10 + (**p - '0');
    if (value > kMaxExportSide) return false;
  }
  if (value < 1) return false;
  *side = static_cast<int>(value);
  return true;
}

// "WxH" (or "WXH") and nothing else.
bool ParseSize(const char* text, int* width, int* height) {
  if (!text) return false;
  const char* p = text;
  int w = 0, h = 0;
  if (!ParseSide(&p, &w) || (*p != 'x' && *p != 'X')) return false;
  ++p;
  if (!ParseSide(&p, &h) || *p != '\0') return false;
  *width = w;
  *height = h;
  return true;
}
}  // namespace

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
         "  --reference FILE    show the PNG or JPEG picture FILE behind the figure (the\n"
         "                      panel's reference image).\n"
         "  --samples N         at most N samples per pixel (0, 2, 4, 8 or 16; 0 is none);\n"
         "                      default: the settings file's samples=N, else the most of\n"
         "                      16, 8, 4, 2 the display offers.\n"
         "  --fixed-pipeline    draw with the fixed-function passes even where the driver\n"
         "                      offers shaders.\n"
         "  --export DIR        write the pose export (view, mask, depth, normal and skeleton\n"
         "                      pictures, pose.json, pose-controlnet.json, pose.bvh, pose.glb)\n"
         "                      into a new folder in DIR, without showing a window, and exit\n"
         "                      (status 1 when anything could not be written). Implies --yes.\n"
         "  --size WxH          the export's picture size (default: the window's client size).\n"
         "  --every-pose        with --export: every pose of the figure's pose library as\n"
         "                      numbered frames of one folder, and one BVH of them all.\n"
         "  --help              show this text.\n"
         "  --version           show the version.\n"
         "\n"
         "keys besides the mouse, F1 and F2:\n"
         "  CTRL+SHIFT+drag     on a finger's base: curl the whole finger (down closes it)\n"
         "  CTRL+Z              undo the last pose change\n"
         "  CTRL+Y, CTRL+SHIFT+Z  redo\n"
         "  CTRL+S              write the pose to <figure name>.pose beside the figure file\n"
         "  CTRL+L              read the pose back from that file\n"
         "  R, SHIFT+R          reset the selected part, or the whole figure, to the rest pose\n"
         "  M                   mirror the selected part's turn onto its left/right counterpart\n"
         "  1, 3, 7             front, right and top view (main row or keypad)\n"
         "  5                   switch between perspective and orthographic projection\n"
         "  F, Home             frame the figure again, from the present view direction\n"
         "  F11                 write the pose export into a new folder in the working\n"
         "                      directory (as --export .)\n"
         "  F12                 write the view (no overlay, no selection colours) as\n"
         "                      karvel-YYYYMMDD-HHMMSS.png\n"
         "  I                   switch IK drags on or off: a left drag moves the part's pivot\n"
         "                      and turns the parts above it; on the root, moves the figure;\n"
         "                      CTRL during the drag moves along the view\n"
         "  J                   switch the joint limits on or off\n"
         "  P, SHIFT+P          pin or unpin the selected part; remove all pins\n"
         "  Tab                 show or hide the tool panel\n"
         "  SHIFT+CTRL+S        save the pose under a name in the figure's pose library\n"
         "Dropping a figure, a .pose file or a picture onto the window opens or applies it.\n";
}

CommandLineAction ParseCommandLine(int argc, const char* const* argv, Options* options,
                                   std::string* error) {
  bool figureGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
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
      if (!ParseFrameCount(next, &options->frames)) {
        *error = next ? std::string("--frames needs a whole number of at least 1, not \"") +
                            next + "\""
                      : "--frames needs a number";
        return CommandLineAction::kError;
      }
      ++i;
    } else if (std::strcmp(arg, "--pose") == 0) {
      if (!next || !*next) {
        *error = "--pose needs a file name";
        return CommandLineAction::kError;
      }
      options->posePath = next;
      ++i;
    } else if (std::strcmp(arg, "--reference") == 0) {
      if (!next || !*next) {
        *error = "--reference needs a file name";
        return CommandLineAction::kError;
      }
      options->referencePath = next;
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
      if (!next || !*next) {
        *error = std::string(arg) + " needs a file name";
        return CommandLineAction::kError;
      }
      (arg[2] == 'r' ? options->record : options->play) = next;
      ++i;
    } else if (std::strcmp(arg, "--export") == 0) {
      if (!next || !*next) {
        *error = "--export needs a folder name";
        return CommandLineAction::kError;
      }
      options->exportDir = next;
      options->yes = true;
      ++i;
    } else if (std::strcmp(arg, "--every-pose") == 0) {
      options->exportEveryPose = true;
    } else if (std::strcmp(arg, "--size") == 0) {
      if (!ParseSize(next, &options->exportWidth, &options->exportHeight)) {
        *error = next ? std::string("--size needs WIDTHxHEIGHT, each 1 to ") +
                            std::to_string(kMaxExportSide) + ", not \"" + next + "\""
                      : "--size needs WIDTHxHEIGHT";
        return CommandLineAction::kError;
      }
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
      return CommandLineAction::kError;
    } else {
      if (figureGiven) {
        *error = std::string("more than one figure file: \"") + options->figurePath +
                 "\" and \"" + arg + "\"";
        return CommandLineAction::kError;
      }
      options->figurePath = arg;
      figureGiven = true;
    }
  }
  if (options->exportEveryPose && options->exportDir.empty()) {
    *error = "--every-pose needs --export DIR";
    return CommandLineAction::kError;
  }
  return CommandLineAction::kRun;
}

const Options& CurrentOptions() { return current; }
void SetCurrentOptions(const Options& options) { current = options; }
