// The user's settings, kept between runs in $XDG_CONFIG_HOME/karvel/settings.ini (else
// ~/.config/karvel/settings.ini). Never required: a missing or broken file gives the defaults.
// The format, version 1 (see the README):
//   [karvel]
//   version=1
//   panel=0|1              the tool panel is shown at start
//   lens=MM                the last lens chosen in the panel (absent: the start-up view's)
//   close_loading_window=0|1   close the loading window by itself after a load without errors
//   recent=PATH            a figure opened lately, newest first, at most five lines
//   samples=N              at most N samples per pixel (0, 2, 4, 8, 16); --samples wins
//   orbit_selection=1      the orbit turns about the selection (absent: 0, about the target)
//   zoom_to_mouse=1        the wheel moves toward the point under the mouse (absent: 0)
//   panel_width=PIXELS     the tool panel's width (absent: the default)
//   panel_open=NAME,...    the panel's sections left open, and those left closed (absent
//   panel_closed=NAME,...  from both: the section's default)
//   keep_on_floor=0|1      the figure is kept on the floor while posing (absent: 0)
//   floor_grid=0|1         the floor grid is shown (absent: 1)
// Lines starting with '#' or ';' and blank lines are skipped; an unknown key is kept as it is
// and written back, so that an older program neither loses nor breaks a newer one's keys.
#pragma once

#include <string>
#include <vector>

struct Settings {
  static constexpr int kRecentCount = 5;

  bool panelShown = false;
  float lens = 0.0f;  // mm; 0: none remembered
  bool closeLoadingWindow = false;
  std::vector<std::string> recentFigures;  // newest first
  int samples = -1;  // most samples per pixel to ask for; -1: the default tries
  bool orbitSelection = false;
  bool zoomToMouse = false;
  float panelWidth = 0.0f;  // pixels; 0: the default
  std::vector<std::string> panelOpen, panelClosed;  // section names
  bool keepOnFloor = false;
  bool floorGrid = true;
  // "key=value" lines of keys this version does not know, in the file's order.
  std::vector<std::string> otherKeys;

  // Puts path first, without a repeat, keeping at most kRecentCount.
  void AddRecentFigure(const std::string& path);
  bool operator==(const Settings& other) const;
  bool operator!=(const Settings& other) const { return !(*this == other); }
};

// The file's path from the environment; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsPath();
// False with *error ("line N: ...") for a text that is not of this form or of another
// version; *settings is then left as it was. A wrong value of a known key in a text of this
// form is not a refusal: the value is left at its default, and "line N: why" goes to *ignored
// (when not null).
bool ParseSettings(const std::string& text, Settings* settings, std::string* error,
                   std::vector<std::string>* ignored = nullptr);
std::string FormatSettings(const Settings& settings);
// The settings at path, as SettingsFile reads them (quiet: nothing said).
Settings LoadSettings(const std::string& path, bool quiet = false);
// Writes the file (atomically), creating its folders, whatever was there; false with *error.
bool SaveSettings(const std::string& path, const Settings& settings, std::string* error);
