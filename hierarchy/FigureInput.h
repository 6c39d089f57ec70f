// The figure's input in each update step: F2 switches the collision test, a click selects by
// ray, a left drag poses the selection (ring drag, end drag, axis drag, IK drag, finger curl)
// through the posing tool's step, mirrored live when symmetry is on. The tree, the selection and the view are XMLHierarchy's.
#pragma once

#include <functional>

#include "platform/InputState.h"
#include "posing/NudgeKeys.h"
#include "posing/Posing.h"
#include "posing/RingDrag.h"
#include "view/V2D.h"
#include "view/V3D.h"

class Branch;
class XMLHierarchy;

class FigureInput {
 public:
  // figure outlives the input (it owns it).
  explicit FigureInput(XMLHierarchy& figure) : figure(figure) {}
  FigureInput(const FigureInput&) = delete;
  FigureInput& operator=(const FigureInput&) = delete;

  // See XMLHierarchy for each.
  void Update(const InputState& input);
  // nearby, when given, is asked for a part only when the ray hits none (a click near a part).
  void SelectByRay(const V3D& origin, const V3D& direction,
                   const std::function<Branch*()>& nearby = nullptr);
  void MoveEnd(V2D mouse, bool far);
  void RotateAboutAxis(V2D previous, V2D mouse);
  bool TryPose(Branch* node, const float* world);

  LeftButtonState leftButton;  // pressX/pressY, lastX/lastY, leftWasDown, dragging, axisMode
  bool f2WasDown = false;
  // The selection's rotation rings (O), hit before the parts behind them.
  RingDrag rings;
  KeyEdge ringsKey;
  NudgeKeys nudges;

 private:
  // The end marker back below node when another figure's selection took it.
  void HangEndMarker(Branch* node);

  XMLHierarchy& figure;
};
