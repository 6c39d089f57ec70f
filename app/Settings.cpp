// Reading and writing the settings file.
#include "app/Settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Options.h"
#include "app/SettingsFile.h"
#include "platform/AtomicFile.h"

namespace {
// Accepts exactly "0" or "1", so "true" or "01" is refused. *flag is written only on success,
// which is how ParseSettings leaves a wrongly written setting at its default.
bool ParseFlag(const std::string& value, bool* flag) {
  if (value != "0" && value != "1") return false;
  *flag = value == "1";
  return true;
}

// Drops spaces, tabs and carriage returns from both ends, so a file with CRLF line ends reads like
// one with LF. Blanks inside the text stay. A line break is not trimmed, so the writers below test
// for it separately.
std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// The panel's section names of a panel_open or panel_closed line: comma-separated, spaces
// at their ends dropped, empty ones skipped.
std::vector<std::string> SectionNames(const std::string& value) {
  std::vector<std::string> names;
  size_t start = 0;
  // The end of the value counts as a last comma: "a, b,,c" gives a, b and c. With start equal to
  // the size, the piece is empty and is skipped, and the next start ends the loop.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    const std::string name = Trimmed(value.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    start = comma + 1;
  }
  return names;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    // A name that would not read back as itself is left out.
    if (name.find_first_of(",\n") != std::string::npos || Trimmed(name) != name) continue;
    // The comma depends on what is already written, not on the position in names, so a name left
    // out leaves no stray comma behind.
    if (!text.empty()) text += ",";
    text += name;
  }
  return text;
}

// Makes every folder above path; false with *error.
bool MakeFoldersAbove(const std::string& path, std::string* error) {
  // The search starts at 1 to pass over the root's slash. For
  // "/home/u/.config/karvel/settings.ini" it tries "/home", "/home/u", "/home/u/.config" and
  // "/home/u/.config/karvel", parents first; the last component is never made a folder. One that
  // exists already is no error.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "can't make folder \"" + folder + "\": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}
}  // namespace

// Erasing before inserting moves a known path to the front: with A, B, C, adding C gives C, A, B.
// Paths are compared as text, so two spellings of one file are two entries. A sixth entry pushes
// out the oldest.
void Settings::AddRecentFigure(const std::string& path) {
  if (path.empty()) return;
  recentFigures.erase(std::remove(recentFigures.begin(), recentFigures.end(), path),
                      recentFigures.end());
  recentFigures.insert(recentFigures.begin(), path);
  if (recentFigures.size() > static_cast<size_t>(kRecentCount)) recentFigures.resize(kRecentCount);
}

// SettingsFile::SaveIfChanged writes nothing when this says equal, so a new field must be added
// here too, or a change to it alone would not be saved.
bool Settings::operator==(const Settings& other) const {
  return panelShown == other.panelShown && lens == other.lens &&
         closeLoadingWindow == other.closeLoadingWindow && recentFigures == other.recentFigures &&
         keepOnFloor == other.keepOnFloor && floorGrid == other.floorGrid &&
         samples == other.samples && otherKeys == other.otherKeys &&
         orbitSelection == other.orbitSelection && zoomToMouse == other.zoomToMouse &&
         panelWidth == other.panelWidth && panelOpen == other.panelOpen &&
         panelClosed == other.panelClosed;
}

std::string SettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An XDG path must be absolute; a relative one is to be ignored.
  if (config && config[0] == '/') return std::string(config) + "/karvel/settings.ini";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/karvel/settings.ini";
  return "";
}

bool ParseSettings(const std::string& text, Settings* settings, std::string* error,
                   std::vector<std::string>* ignored) {
  // Everything is read into this local copy and handed over only at the end, so a refusal at any
  // line leaves *settings untouched.
  Settings read;
  std::vector<std::string> wrong;
  bool section = false;
  bool version = false;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    // Counted before any line is skipped, so blank lines and comments count and the messages match
    // an editor's numbering.
    ++number;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // One wrong value does not make the rest of the file worth less.
    auto wrongValue = [&](const std::string& why) {
      wrong.push_back("line " + std::to_string(number) + ": " + why);
    };
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // The number parsers below take C strings, which a NUL would cut short, hiding whatever
    // follows it.
    if (line.find('\0') != std::string::npos) return fail("not a text file");
    if (line[0] == '[') {
      if (line != "[karvel]") return fail("unknown section " + line);
      section = true;
      continue;
    }
    // Only the first '=' divides the line, so a path may hold more of them: "recent=/a=b" gives
    // "/a=b".
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return fail("not KEY=VALUE");
    if (!section) return fail("a key before the [karvel] section");
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    if (key == "version") {
      if (value != "1") return fail("version " + value + " is not 1");
      version = true;
    } else if (key == "panel") {
      if (!ParseFlag(value, &read.panelShown)) wrongValue("panel must be 0 or 1");
    } else if (key == "close_loading_window") {
      if (!ParseFlag(value, &read.closeLoadingWindow)) {
        wrongValue("close_loading_window must be 0 or 1");
      }
    } else if (key == "orbit_selection") {
      if (!ParseFlag(value, &read.orbitSelection)) wrongValue("orbit_selection must be 0 or 1");
    } else if (key == "zoom_to_mouse") {
      if (!ParseFlag(value, &read.zoomToMouse)) wrongValue("zoom_to_mouse must be 0 or 1");
    } else if (key == "keep_on_floor") {
      if (!ParseFlag(value, &read.keepOnFloor)) wrongValue("keep_on_floor must be 0 or 1");
    } else if (key == "floor_grid") {
      if (!ParseFlag(value, &read.floorGrid)) wrongValue("floor_grid must be 0 or 1");
    } else if (key == "lens") {
      char* after = nullptr;
      const float lens = std::strtof(value.c_str(), &after);
      // strtof stops at the first character it can't use, so "50mm" leaves "mm" and is refused. An
      // empty value leaves nothing after it and needs its own test. NaN would pass both range
      // comparisons, hence isfinite.
      if (value.empty() || *after != '\0' || !std::isfinite(lens) || lens < 1.0f ||
          lens > 2000.0f) {
        wrongValue("lens must be a focal length in mm");
      } else {
        read.lens = lens;
      }
    } else if (key == "samples") {
      if (!ParseSampleCount(value.c_str(), &read.samples)) {
        wrongValue("samples must be 0, 2, 4, 8 or 16");
      }
    } else if (key == "panel_width") {
      char* after = nullptr;
      const float width = std::strtof(value.c_str(), &after);
      if (value.empty() || *after != '\0' || !std::isfinite(width) || width < 100.0f ||
          width > 10000.0f) {
        wrongValue("panel_width must be a width in pixels");
      } else {
        read.panelWidth = width;
      }
    } else if (key == "panel_open" || key == "panel_closed") {
      std::vector<std::string>& names = key == "panel_open" ? read.panelOpen : read.panelClosed;
      // A repeated line replaces the earlier list, unlike recent, whose lines add up.
      names = SectionNames(value);
    } else if (key == "recent") {
      if (value.empty()) {
        wrongValue("recent without a path");
      } else if (read.recentFigures.size() < static_cast<size_t>(Settings::kRecentCount)) {
        read.recentFigures.push_back(value);
      }
    } else {
      // A newer program's key: kept for it.
      read.otherKeys.push_back(line);
    }
  }
  // Keys count only after [karvel], so a version line also proves that the section was there.
  if (!version) {
    *error = "no version line";
    return false;
  }
  *settings = read;
  if (ignored) *ignored = wrong;
  return true;
}

std::string FormatSettings(const Settings& settings) {
  std::string text = "# Karvel settings; written by the program, read at start-up.\n[karvel]\nversion=1\n";
  text += std::string("panel=") + (settings.panelShown ? "1" : "0") + "\n";
  // Zero stands for no remembered lens and would be out of range when read, so the line is left
  // out.
  if (settings.lens > 0.0f) {
    char lens[32];
    std::snprintf(lens, sizeof lens, "lens=%g\n", static_cast<double>(settings.lens));
    text += lens;
  }
  text += std::string("close_loading_window=") + (settings.closeLoadingWindow ? "1" : "0") + "\n";
  // Zero is a choice of its own and is written; only the negative default is left out.
  if (settings.samples >= 0) text += "samples=" + std::to_string(settings.samples) + "\n";
  // Written only when on, so that a file of the defaults stays as it was.
  if (settings.orbitSelection) text += "orbit_selection=1\n";
  if (settings.zoomToMouse) text += "zoom_to_mouse=1\n";
  if (settings.panelWidth > 0.0f) {
    char width[32];
    std::snprintf(width, sizeof width, "panel_width=%g\n",
                  static_cast<double>(settings.panelWidth));
    text += width;
  }
  // Both lines are written if either list has names; an empty value reads back as an empty list.
  if (!settings.panelOpen.empty() || !settings.panelClosed.empty()) {
    text += "panel_open=" + JoinedNames(settings.panelOpen) + "\n";
    text += "panel_closed=" + JoinedNames(settings.panelClosed) + "\n";
  }
  if (settings.keepOnFloor) text += "keep_on_floor=1\n";
  // This one defaults to on, so it is the off state that needs a line.
  if (!settings.floorGrid) text += "floor_grid=0\n";
  for (const std::string& path : settings.recentFigures) {
    // A path that would not read back as itself (a line break in it, spaces at its ends,
    // which reading trims) is left out rather than written as another path.
    if (path.find('\n') == std::string::npos && Trimmed(path) == path) {
      text += "recent=" + path + "\n";
    }
  }
  // These follow the known keys but are still under [karvel], where reading requires them to be.
  for (const std::string& line : settings.otherKeys) text += line + "\n";
  return text;
}

// When the file is missing or refused, Read gives the defaults. The reason for not saving is lost
// with the local SettingsFile.
Settings LoadSettings(const std::string& path, bool quiet) {
  SettingsFile file;
  file.Load(path, quiet);
  return file.Read();
}

bool SaveSettings(const std::string& path, const Settings& settings, std::string* error) {
  if (path.empty()) {
    *error = "neither XDG_CONFIG_HOME nor HOME is set";
    return false;
  }
  // The folders must exist before the file can be written in them; if making one fails, *error is
  // already set and the write is not tried.
  return MakeFoldersAbove(path, error) && WriteFileAtomically(path, FormatSettings(settings), error);
}
