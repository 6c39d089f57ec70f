// Where the mouse puts the pivot of an IK drag or of the moving figure: a plain function of the
// camera and the mouse, so that tests call it without a window. Turning the figure toward the
// point is the chain solver's.
#pragma once

#include "view/Camera.h"
#include "view/V2D.h"
#include "view/V3D.h"

// The point under mouse (ndc) in the plane through present facing the camera (normal along
// the view direction); with alongView, present moved along the view direction instead,
// farther by the mouse's upward travel from previous (one screen height moves it twice its
// distance from the eye), nearer when it goes down. False, target untouched, when the plane
// is seen edge-on or an input is not finite.
bool DragTarget(const Camera& camera, V3D present, V2D previous, V2D mouse, bool alongView,
                V3D* target);
