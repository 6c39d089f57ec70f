// The tool panel's "Hands" section: a row per hand preset with a button for each hand, shown
// when the figure ships the presets (its "hands" folder, see HandPresets).
#pragma once

class XMLHierarchy;

class HandPresetsPanel {
 public:
  // The section, its header included. True when a preset was applied.
  bool Draw(XMLHierarchy* figure);
  // Another figure was opened: its folder is looked at again at the next Draw.
  void FigureOpened() { stale = true; }

 private:
  bool stale = true;
  bool available = false;
};
