// The tool panel's "View" section: the named views, the projection, framing, the pose export
// and the lenses.
#pragma once

#include <functional>

class Camera;

class ViewPanel {
 public:
  // The panel's lenses, in mm on a picture 24 mm high.
  static constexpr float kLenses[6] = {18, 24, 35, 50, 85, 135};

  // The section, its header included; nothing without a camera. The orbit and zoom options
  // are the camera's own switches. frame frames the figure again,
  // exportPose writes the pose export at the next frame; either may be empty (no button for
  // an empty exportPose). True when the user changed something.
  bool Draw(Camera* camera, const std::function<void()>& frame,
            const std::function<void()>& exportPose);

  // The lens last chosen with the section's buttons; 0 until one is.
  float chosenLens = 0.0f;
};
