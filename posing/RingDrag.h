// Dragging the selected part by its rotation rings: which frame the rings follow (the key
// cycles it), the ring under the mouse, the ring a press grabbed and the turns of its drag,
// each through the pose step as the other drags. The rings' geometry is RotationRings'.
#pragma once

#include "posing/RotationRings.h"
#include "view/V2D.h"

class Branch;
class Camera;
class PoseTool;

class RingDrag {
 public:
  // Off, the part's axes, the view's axes, off again; says which on standard output.
  void CycleAxes();
  // The rings of node as the view shows them on a client area clientHeight pixels high; all
  // of radius 0 when the rings are off or node has no world matrix.
  Rings RingsOf(Branch* node, const Camera& camera, int clientHeight) const;
  // The ring under mouse (ndc) becomes the hovered one, unless a drag holds its ring.
  void Hover(Branch* node, const Camera& camera, V2D mouse, int width, int height);
  // The left button went down at mouse: a hovered ring is grabbed (the press is then the
  // ring's, not a click on the parts behind it). True when one was.
  bool Press(Branch* node, const Camera& camera, V2D mouse, int clientHeight);
  // One drag step of node along the grabbed ring to mouse, through tool's pose step; turns
  // too small to tell are carried to the next step. True when a turn was tried.
  bool DragStep(PoseTool& tool, Branch* node, const Camera& camera, V2D mouse, bool collisions);
  // The left button is up.
  void Release() { grabbed = kNoRing; }

  bool Grabbed() const { return grabbed != kNoRing; }
  // The ring drawn highlighted: the grabbed one, else the one under the mouse; kNoRing.
  int Highlighted() const { return grabbed != kNoRing ? grabbed : hovered; }

  RingAxes axes = RingAxes::kOff;

 private:
  int hovered = kNoRing;
  int grabbed = kNoRing;
  Ring ring;  // the grabbed ring as it was at the press: the drag turns about that axis
  V2D previous{};
};
