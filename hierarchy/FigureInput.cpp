// The figure's input: the collision switch, selection by ray and the drag steps.
#include "hierarchy/FigureInput.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "hierarchy/PickRays.h"
#include "hierarchy/SelectionLine.h"
#include "hierarchy/XMLHierarchy.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {
// A click this near a part picks it when nothing is under the mouse: hands and fingers are
// small targets.
constexpr int kNearPickPixels = 6;
}  // namespace

void FigureInput::Update(const InputState& input) {
  bool& collisionsEnabled = figure.collisionsEnabled;
  PoseTool& tool = figure.tool;
  Branch* current = figure.current;
  if (input.f2Down && !f2WasDown) {
    collisionsEnabled = !collisionsEnabled;
    tool.ClearContacts();  // the pose may have changed while the test was off
  }
  f2WasDown = input.f2Down;

  // CTRL+O is the figure chooser's.
  if (ringsKey.Pressed(input.oDown) && !input.ctrlDown) rings.CycleAxes();

  const bool pressed = input.leftDown && !leftButton.leftWasDown;
  int16_t previousX = 0;
  int16_t previousY = 0;
  LeftButtonAction action = StepLeftButton(leftButton, input, &previousX, &previousY);
  const Camera* camera = figure.camera;
  const int clientWidth = figure.clientWidth;
  const int clientHeight = figure.clientHeight;
  if (camera && clientWidth > 0 && clientHeight > 0) {
    const V2D mouse = PixelsToNdc(input.mouseX, input.mouseY, clientWidth, clientHeight);
    rings.Hover(current, *camera, mouse, clientWidth, clientHeight);
    // A ring under the press takes it from the parts behind it: no click, no other drag.
    if (pressed) rings.Press(current, *camera, mouse, clientHeight);
    const size_t begins = tool.step.Begins();
    if (rings.Grabbed()) {
      if (action == LeftButtonAction::kMoveEnd || action == LeftButtonAction::kRotateAboutAxis) {
        HangEndMarker(current);
        rings.DragStep(tool, current, *camera, mouse, collisionsEnabled);
      }
      action = LeftButtonAction::kNone;
    }
    switch (action) {
      case LeftButtonAction::kRotateAboutAxis:
      case LeftButtonAction::kMoveEnd:
        HangEndMarker(current);
        tool.DragStep(current);
        if (action == LeftButtonAction::kMoveEnd) {
          const V2D previous = PixelsToNdc(previousX, previousY, clientWidth, clientHeight);
          // ALT on a hand or foot swings its elbow or knee; elsewhere it drags as without.
          if (tool.ikEnabled && input.altDown &&
              tool.IkSwingStep(current, previous, mouse, collisionsEnabled, &tool.step.refusals)) {
            break;
          }
          if (!tool.ikEnabled || !tool.IkDragStep(current, *camera, previous, mouse,
                                                  input.ctrlDown, collisionsEnabled,
                                                  &tool.step.refusals)) {
            MoveEnd(mouse, input.ctrlDown);
          }
        } else if (input.shiftDown && tool.CanCurl(current)) {
          // CTRL+SHIFT on a finger's base: down the screen curls the whole finger, up opens
          // it; half the window's height is the full range.
          const V2D previous = PixelsToNdc(previousX, previousY, clientWidth, clientHeight);
          tool.CurlStep(current, tool.CurlFraction(current) + (previous.y - mouse.y), collisionsEnabled);
        } else {
          RotateAboutAxis(PixelsToNdc(previousX, previousY, clientWidth, clientHeight), mouse);
        }
        break;
      case LeftButtonAction::kClick: {
        V3D origin, direction;
        camera->PickRay(mouse, origin, direction);
        SelectByRay(origin, direction, [&] {
          return PickNearby(figure.root, *camera, input.mouseX, input.mouseY, clientWidth,
                            clientHeight, kNearPickPixels);
        });
        break;
      }
      case LeftButtonAction::kNone: break;
    }
    tool.MirrorLive(begins, collisionsEnabled, &tool.step.refusals);
  }
  if (!input.leftDown) {
    rings.Release();
    tool.EndDrag();
    tool.step.ReleaseButton();
  }
  tool.HandleKeys(input, figure.current, collisionsEnabled);
  if (camera) nudges.Handle(input, tool, figure.current, *camera, collisionsEnabled);
}

void FigureInput::SelectByRay(const V3D& origin, const V3D& direction,
                              const std::function<Branch*()>& nearby) {
  if (!figure.root) return;
  std::vector<Branch*> hits = HitsNearestFirst(figure.root, origin, direction);
  if (hits.empty() && nearby) {
    if (Branch* near = nearby()) hits.push_back(near);
  }
  Branch* current = figure.current;
  auto at = std::find(hits.begin(), hits.end(), current);
  if (current && at != hits.end() && at + 1 != hits.end()) {
    figure.SetSelection(*(at + 1));
  } else {
    figure.SetSelection(hits.empty() ? nullptr : hits.front());
  }
  PrintSelectionLine(figure.current);
}

void FigureInput::MoveEnd(V2D mouse, bool far) {
  Branch* node = figure.current;
  if (!node || !figure.camera) return;
  HangEndMarker(node);
  node->UpdateMatrices();
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!MoveEndMatrix(world, node->direction, node->length, *figure.camera, mouse, far, trial)) return;
  TryPose(node, trial);
}

void FigureInput::RotateAboutAxis(V2D previous, V2D mouse) {
  Branch* node = figure.current;
  if (!node || !figure.camera) return;
  HangEndMarker(node);
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!RotateAboutAxisMatrix(world, node->direction, *figure.camera, previous, mouse, trial)) return;
  TryPose(node, trial);
}

bool FigureInput::TryPose(Branch* node, const float* world) {
  return figure.tool.step.TryWorld(node, world, figure.collisionsEnabled);
}

void FigureInput::HangEndMarker(Branch* node) {
  // The one marker hangs below whichever figure's part was selected last: a drag brings it
  // back to the dragged part.
  if (node && node->hasEndMarker && endMarker && endMarker->parent != node) node->Select(true);
}
