// The tool panel's sections on the figure: its tree of parts, the selected part's turn in
// numbers, and the posing tool's buttons and switches.
#pragma once

#include "ui/TurnFields.h"

class Branch;
class XMLHierarchy;

class FigurePanel {
 public:
  // The three sections, their headers included; nothing without a figure. True when the user
  // changed something.
  bool Draw(XMLHierarchy* figure);
  // Another figure was opened: angles typed for the last one no longer hold.
  void FigureOpened() { turnFields.Forget(); }

 private:
  void DrawTree(XMLHierarchy* figure, Branch* node);
  void DrawSelectedPart(XMLHierarchy* figure);
  void DrawPose(XMLHierarchy* figure);
  bool changed = false;
  TurnFields turnFields;
};
