// The aspect swap and its return; the view fields are computed again on the way out so that
// picking after the drawing uses the window's view.
#include "view/ViewSizeScope.h"

#include "view/Camera.h"

ViewSizeScope::ViewSizeScope(Camera& camera, int width, int height)
    : camera(camera), keptAspect(camera.aspect) {
  camera.aspect = static_cast<float>(width) / static_cast<float>(height);
}

ViewSizeScope::~ViewSizeScope() {
  camera.aspect = keptAspect;
  camera.ComputeView();
}
