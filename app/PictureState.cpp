// The picture's numbers in a fixed order; the selection is its index in the figure's nodes.
#include "app/PictureState.h"

#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "view/Camera.h"

// Appends without clearing, so the caller empties the vector between frames. Camera and light are
// dereferenced unchecked and must be set; only the figure may be null.
void AppendPictureState(const PictureInputs& in, std::vector<float>* numbers) {
  const Camera& c = *in.camera;
  const V3D& l = in.light->direction;
  XMLHierarchy* figure = in.figure;
  // -1 means no selection, because 0 is already the first node's index. It also stays -1 when the
  // current node is not in the list.
  float selected = -1.0f;
  if (figure && figure->current) {
    const std::vector<Branch*>& nodes = figure->tool.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] == figure->current) selected = static_cast<float>(i);
    }
  }
  // These 28 numbers are written even without a figure, flags as 1 or 0, so each keeps its
  // position from frame to frame.
  numbers->insert(numbers->end(),
                  {c.target.x, c.target.y, c.target.z, c.distance, c.yaw, c.pitch, c.fov,
                   c.aspect, c.zNear, c.zFar, c.orthographic ? 1.0f : 0.0f, l.x, l.y, l.z,
                   in.light->intensity, static_cast<float>(in.helpPage),
                   in.ctrlDown ? 1.0f : 0.0f,
                   figure && figure->collisionsEnabled ? 1.0f : 0.0f, selected,
                   in.exportPending ? 1.0f : 0.0f, static_cast<float>(in.clientWidth),
                   static_cast<float>(in.clientHeight), in.outlineEye.x, in.outlineEye.y,
                   in.outlineEye.z, in.outlineForward.x, in.outlineForward.y,
                   in.outlineForward.z});
  // Without a figure the list ends at 28 numbers, so its length alone differs from a list with
  // one.
  if (figure) {
    // The rings' frame and the one lit under the mouse.
    const RingDrag& rings = figure->input.rings;
    numbers->push_back(static_cast<float>(rings.axes));
    numbers->push_back(static_cast<float>(rings.Highlighted()));
  }
  // The pose goes last, so its length moves none of the numbers before it.
  if (figure) figure->AppendPose(numbers);
}
