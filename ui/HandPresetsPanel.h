// The tool panel's "Hands" section: a row per hand preset with a button for each hand, shown
// when the figure ships the presets (its "hands" folder, see HandPresets).
#pragma once

#include <string>

class XMLHierarchy;

class HandPresetsPanel {
 public:
  // The section, its header included. True when a preset was applied.
  bool Draw(XMLHierarchy* figure);

 private:
  const XMLHierarchy* checked = nullptr;  // the figure the folder was looked at for
  std::string checkedPath;
  bool available = false;
};
