// The numbers a frame is drawn from: equal numbers give the same picture, so the interactive
// loop draws only when they change.
#pragma once

#include <vector>

#include "view/V3D.h"

class Camera;
class LightManager;
class XMLHierarchy;

// What the picture shows besides the interface's own widgets; none owned, figure may be null.
struct PictureInputs {
  const Camera* camera = nullptr;
  const LightManager* light = nullptr;
  XMLHierarchy* figure = nullptr;
  int helpPage = 0;
  bool ctrlDown = false;  // the overlay's page shows other keys while it is held
  bool exportPending = false;
  int clientWidth = 0;
  int clientHeight = 0;
  // Where the outlines were picked from.
  V3D outlineEye = kZero;
  V3D outlineForward = kZero;
};

// Appends view, light, overlay, collisions, selection, a pending export, the client size, the
// outlines' eye and the figure's pose.
void AppendPictureState(const PictureInputs& in, std::vector<float>* numbers);
