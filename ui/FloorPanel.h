// The tool panel's floor section: drop the figure onto the floor, keep it there while posing,
// and the floor grid. Holds the two switches, which the window keeps in its settings and hands
// to the figure and the drawing.
#pragma once

class XMLHierarchy;

class FloorPanel {
 public:
  // Issues the section (nothing without a figure); true when the user changed something.
  bool Draw(XMLHierarchy* figure);

  bool keepOnFloor = false;  // after each pose step the lowest point goes onto the floor
  bool grid = true;          // a faint grid on the floor, in the window only
};
