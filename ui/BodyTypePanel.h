// The tool panel's "Body type" section: a choice among the body types of the figure (see
// BodyTypeFigures), shown when the figure has them. Choosing one asks for it to be opened
// with the present pose kept.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hierarchy/BodyTypeFigures.h"

class XMLHierarchy;

class BodyTypePanel {
 public:
  // The section, its header included. True when another type was chosen (switchTo was
  // called with its figure file).
  bool Draw(XMLHierarchy* figure, const std::function<void(const std::string& path)>& switchTo);
  // Another figure was opened: its folder is looked at again at the next Draw.
  void FigureOpened() { stale = true; }

 private:
  bool stale = true;
  std::vector<BodyTypeFigure> types;
  std::string current;
};
