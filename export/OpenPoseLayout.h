// Where each of the figure's key points goes in the pose detectors' layout: the 18 body points
// in their order, then 21 points of the left hand and 21 of the right, by the names the figure
// file gives them. The drawing and the files take the slots from here.
#pragma once

#include <string>
#include <vector>

constexpr int kBodyPoints = 18;
constexpr int kHandPoints = 21;
constexpr int kLeftHandFirst = kBodyPoints;
constexpr int kRightHandFirst = kBodyPoints + kHandPoints;
constexpr int kLayoutPoints = kBodyPoints + 2 * kHandPoints;

// The figure's name of each slot, in slot order (body, left hand, right hand).
const std::vector<std::string>& LayoutNames();
// The slot of a key point's name, or -1 for a name the layout does not use.
int LayoutSlot(const std::string& name);
