// Command-line parsing and the --help text, both from one table of the options.
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/KeyBindings.h"

namespace {
// Turns the program's arguments into an Options value and builds the help text from the same
// option rows. ParseCommandLine walks the arguments once, left to right, and looks each one up in
// the rows; a matching row's set function checks and stores the value, and the row also words the
// error. What matches no row is an unknown option, a pose file or a figure. The parser writes to
// the Options it is handed, not to this one, so CurrentOptions shows the defaults until
// SetCurrentOptions copies a value in.
Options current;

bool ParseFrameCount(const char* text, int* frames) {
  if (!text || !*text) return false;
  // strtol reports overflow through errno but leaves it alone on success, so an old value has to
  // be cleared first.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The end test refuses trailing text: "12x" stops at the x. The upper bound keeps the value
  // inside a 32-bit int for the cast below.
  if (errno != 0 || *end != '\0' || value < 1 || value > 1000000000L) return false;
  *frames = static_cast<int>(value);
  return true;
}

}  // namespace

// Compares whole texts instead of parsing a number, so "8" is accepted while "08", "+8" and "8 "
// are refused. *samples is written only on a match.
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
  // At least one digit is required here, which also rules out signs and leading spaces.
  if (!std::isdigit(static_cast<unsigned char>(**p))) return false;
  long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(**p)); ++*p) {
    value = value * 10 + (**p - '0');
    // Tested after every digit, so before each multiplication the value is at most kMaxExportSide,
    // and a long run of digits is refused before it can overflow.
    if (value > kMaxExportSide) return false;
  }
  // Catches "0" and "000"; leading zeros before another digit are accepted, so "007" gives 7.
  if (value < 1) return false;
  *side = static_cast<int>(value);
  return true;
}

// "WxH" (or "WXH") and nothing else.
bool ParseSize(const char* text, int* width, int* height) {
  // Both sides go into locals first, so a refused text leaves *width and *height as they were.
  if (!text) return false;
  const char* p = text;
  int w = 0, h = 0;
  // For "640x480" the first ParseSide stops at the x, which is stepped over, and the second must
  // stop at the terminating NUL; "640x480px" is refused there.
  if (!ParseSide(&p, &w) || (*p != 'x' && *p != 'X')) return false;
  ++p;
  if (!ParseSide(&p, &h) || *p != '\0') return false;
  *width = w;
  *height = h;
  return true;
}
}  // namespace

namespace {
// One command-line option. An option with a metavariable takes the next argument as its value:
// set refuses it by returning false, and the error says what the option needs.
struct OptionRow {
  // The second slot is null in rows with a single name, so a search has to skip it.
  const char* names[2];  // the first is the one --help shows
  const char* metavariable;  // null for an option without a value
  const char* help;          // lines after the first start with '\n'
  CommandLineAction action;  // what the option asks for at once; kRun: parsing goes on
  // For an option with a value, how its error ends: "needs" when the value is missing (or
  // refused and wants is empty), else "wants, not "VALUE"".
  const char* needs;
  // A std::string because the --size row composes its text from kMaxExportSide when the table is
  // initialised.
  std::string wants;
  // Stores the value and returns whether it is acceptable. The flag setters return the true they
  // have just assigned. The file and folder setters assign first and test afterwards, so a refused
  // empty value has already been stored.
  bool (*set)(const char* value, Options* options);
};

// Fills the set column for --help and --version, whose action makes ParseCommandLine return before
// it would call set.
bool SetNothing(const char*, Options*) { return true; }

// What every option that takes a file needs.
constexpr const char* kFileName = "a file name";

// In the order --help lists them.
const OptionRow kOptionRows[] = {
    {{"--yes"}, nullptr,
     "answer for the user: message boxes go to standard error as\n"
     "\"ERROR: <text>\"; the loading window does not open and its log\n"
     "lines go to standard output.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->yes = true; }},
    {{"--frames"}, "N", "run N drawn frames (N >= 1), then quit with exit status 0.",
     CommandLineAction::kRun, "a number", "a whole number of at least 1",
     [](const char* v, Options* o) { return ParseFrameCount(v, &o->frames); }},
    {{"--screenshot"}, "FILE",
     "after the last frame, write the client area as a PNG file, as\n"
     "the screen shows it (overlay and selection included).",
     CommandLineAction::kRun, kFileName, "",
     [](const char* v, Options* o) { return !(o->screenshot = v).empty(); }},
    {{"--record"}, "FILE", "write the input of every update step to FILE (a text file).",
     CommandLineAction::kRun, kFileName, "",
     [](const char* v, Options* o) { return !(o->record = v).empty(); }},
    {{"--play"}, "FILE",
     "the update steps read their input from FILE instead of the\n"
     "mouse and keyboard: one step per frame, quit after its last\n"
     "step (or after --frames).",
     CommandLineAction::kRun, kFileName, "",
     [](const char* v, Options* o) { return !(o->play = v).empty(); }},
    {{"--print-pose"}, nullptr, "at exit, print each node's world matrix, one line each.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->printPose = true; }},
    {{"--info"}, nullptr,
     "load the figure without any window, print its log and its\n"
     "tree, exit 0, or 1 when a loading error was logged.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->info = true; }},
    {{"--check"}, nullptr,
     "load the figure without any window, print its log and warnings\n"
     "about what the loader passes over in silence (unknown or\n"
     "unread attributes, misspelt names, parts that overlap at rest,\n"
     "ends that cannot be dragged); exit 1 when there is any.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->check = true; }},
    {{"--pose"}, "FILE",
     "apply the pose file FILE once the figure is loaded (exit\n"
     "status 1 at the end when it could not be applied).",
     CommandLineAction::kRun, kFileName, "",
     [](const char* v, Options* o) { return !(o->posePath = v).empty(); }},
    {{"--reference"}, "FILE",
     "show the PNG or JPEG picture FILE behind the figure (the\n"
     "panel's reference image).",
     CommandLineAction::kRun, kFileName, "",
     [](const char* v, Options* o) { return !(o->referencePath = v).empty(); }},
    {{"--samples"}, "N",
     "at most N samples per pixel (0, 2, 4, 8 or 16; 0 is none);\n"
     "default: the settings file's samples=N, else the most of\n"
     "16, 8, 4, 2 the display offers.",
     CommandLineAction::kRun, "a number", "0, 2, 4, 8 or 16",
     [](const char* v, Options* o) { return ParseSampleCount(v, &o->samples); }},
    {{"--fixed-pipeline"}, nullptr,
     "draw with the fixed-function passes even where the driver\n"
     "offers shaders.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->fixedPipeline = true; }},
    {{"--export"}, "DIR",
     "write the pose export (view, mask, depth, normal and skeleton\n"
     "pictures, pose.json, pose-controlnet.json, pose.bvh, pose.glb)\n"
     "into a new folder in DIR, without showing a window, and exit\n"
     "(status 1 when anything could not be written). Implies --yes.",
     CommandLineAction::kRun, "a folder name", "",
     [](const char* v, Options* o) { return !(o->exportDir = v).empty() && (o->yes = true); }},
    {{"--size"}, "WxH", "the export's picture size (default: the window's client size).",
     CommandLineAction::kRun, "WIDTHxHEIGHT",
     "WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxExportSide),
     [](const char* v, Options* o) { return ParseSize(v, &o->exportWidth, &o->exportHeight); }},
    {{"--every-pose"}, nullptr,
     "with --export: every pose of the figure's pose library as\n"
     "numbered frames of one folder, and one BVH of them all.",
     CommandLineAction::kRun, nullptr, "",
     [](const char*, Options* o) { return o->exportEveryPose = true; }},
    {{"--help", "-h"}, nullptr, "show this text.", CommandLineAction::kHelp, nullptr, "",
     SetNothing},
    {{"--version"}, nullptr, "show the version.", CommandLineAction::kVersion, nullptr, "",
     SetNothing},
};

// The arguments that are not options, as --help describes them.
constexpr const char* kArgumentHelp[][2] = {
    {"FIGURE.xml", "the figure file; default \"Karvel.xml\" in the working directory,\n"
                   "else the bundled mannequin."},
    {"CHARACTER.glb/.gltf", "a glTF character, opened as a figure without a figure file."},
    {"POSE.pose", "a pose file, applied as with --pose; with no figure named, to\n"
                  "the figure it was saved for (NAME.xml beside NAME.pose or\n"
                  "beside its NAME.poses folder), else to the default figure."},
};

// Where the descriptions of options and keys begin.
constexpr size_t kHelpColumn = 22;

// "  LABEL   TEXT": the text at the help column (two spaces after a label that reaches it),
// its later lines indented to that column.
void AppendHelpLine(std::string* out, const std::string& label, const char* text) {
  std::string line = "  " + label;
  // The size counts the two leading spaces: "  --yes" has 7 characters and gets 15 spaces to reach
  // column 22, while a line already 22 or longer gets two so that label and text stay apart.
  line.append(line.size() < kHelpColumn ? kHelpColumn - line.size() : 2, ' ');
  for (const char* c = text; *c; ++c) {
    line += *c;
    if (*c == '\n') line.append(kHelpColumn, ' ');
  }
  *out += line + "\n";
}

// Lists the arguments, then the options in table order, then the keys from the key bindings' own
// help lines, so a new option row appears here without further work.
std::string MakeUsageText() {
  std::string text =
      "usage: karvel [options] [FIGURE.xml | CHARACTER.glb | CHARACTER.gltf] [POSE.pose]\n";
  for (const auto& argument : kArgumentHelp) AppendHelpLine(&text, argument[0], argument[1]);
  for (const OptionRow& row : kOptionRows) {
    // Only the first name is listed; an alias such as -h works but is not shown.
    std::string label = row.names[0];
    if (row.metavariable) label += std::string(" ") + row.metavariable;
    AppendHelpLine(&text, label, row.help);
  }
  text += "\nkeys besides the mouse, F1 and F2:\n";
  for (const KeyHelpLine& line : KeyHelpLines(KeyHelpText::kUsage)) {
    AppendHelpLine(&text, line.keys, line.action);
  }
  text += "Dropping a figure, a .pose file or a picture onto the window opens or applies it.\n";
  return text;
}

// Needs an exact match, so "--frames=5" finds no row and ends as an unknown option. The result
// points into the static table and must not be freed; null means no row.
const OptionRow* FindOption(const char* arg) {
  for (const OptionRow& row : kOptionRows) {
    for (const char* name : row.names) {
      if (name && std::strcmp(arg, name) == 0) return &row;
    }
  }
  return nullptr;
}

// "--frames needs a number", "--frames needs a whole number of at least 1, not "x"".
std::string NeedsText(const OptionRow& row, const char* value) {
  std::string text = std::string(row.names[0]) + " needs ";
  // A missing value gets the short wording. With a value, "--samples 3" gives: --samples needs 0,
  // 2, 4, 8 or 16, not "3".
  if (!value || row.wants.empty()) return text + row.needs;
  return text + row.wants + ", not \"" + value + "\"";
}
}  // namespace

const char* UsageText() {
  // Built on the first call and kept until the process ends, so the returned pointer stays valid
  // for callers.
  static const std::string text = MakeUsageText();
  return text.c_str();
}

bool IsPoseFileName(const std::string& path) {
  const std::string ending = ".pose";
  // The strict comparison asks for at least one character before the ending, so a file named just
  // ".pose" does not count. The match is case-sensitive.
  return path.size() > ending.size() &&
         path.compare(path.size() - ending.size(), ending.size(), ending) == 0;
}

// Stops at the first error or at an option with an immediate action, so *options may then hold the
// values of earlier arguments. "--help --bogus" therefore asks for help, while "--bogus --help" is
// an error.
CommandLineAction ParseCommandLine(int argc, const char* const* argv, Options* options,
                                   std::string* error) {
  // Counts figures within this call, independently of what the caller's options already hold.
  bool figureGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const OptionRow* row = FindOption(arg);
    if (row) {
      if (row->action != CommandLineAction::kRun) return row->action;
      const char* value = nullptr;
      if (row->metavariable) {
        // Advancing i consumes the value, so the loop does not look at it again as an argument of
        // its own. The next argument is taken whatever it looks like, even when it begins with a
        // dash.
        value = i + 1 < argc ? argv[++i] : nullptr;
        if (!value) {
          *error = NeedsText(*row, value);
          return CommandLineAction::kError;
        }
      }
      // A row without a metavariable has a null needs text, so its set function must return true;
      // NeedsText would otherwise append a null pointer.
      if (!row->set(value, options)) {
        *error = NeedsText(*row, value);
        return CommandLineAction::kError;
      }
    } else if (arg[0] == '-' && arg[1] != '\0') {
      *error = std::string("unknown option \"") + arg + "\"";
      return CommandLineAction::kError;
    } else if (IsPoseFileName(arg)) {
      // A pose file handed over by a file manager's double click: it is applied to the
      // figure it was saved for (see FigureForPoseFile).
      if (!options->posePath.empty()) {
        *error = std::string("more than one pose file: \"") + options->posePath +
                 "\" and \"" + arg + "\"";
        return CommandLineAction::kError;
      }
      options->posePath = arg;
      // Tells a pose named as a plain argument from one given with --pose, which fills the same
      // posePath but leaves this flag alone.
      options->poseFromArgument = true;
    } else {
      // Whatever is neither option nor pose file counts as a figure, including a lone "-", which
      // the dash test above lets through.
      if (figureGiven) {
        *error = std::string("more than one figure file: \"") + options->figurePath +
                 "\" and \"" + arg + "\"";
        return CommandLineAction::kError;
      }
      options->figurePath = arg;
      figureGiven = true;
      options->figureGiven = true;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (options->exportEveryPose && options->exportDir.empty()) {
    *error = "--every-pose needs --export DIR";
    return CommandLineAction::kError;
  }
  return CommandLineAction::kRun;
}

// Returns a reference to the single stored object, so a later SetCurrentOptions is visible through
// references taken earlier.
const Options& CurrentOptions() { return current; }
void SetCurrentOptions(const Options& options) { current = options; }
