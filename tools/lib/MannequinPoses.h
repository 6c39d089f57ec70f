// The bundled mannequin's library of body poses as data: each pose is a list of turns from the
// rest pose (degrees about the parent's X, Y and Z axes, the joint limits' angles) of body
// parts named as the panel names them, and a turn of the whole figure. Applying one uses the
// posing tool's own pieces and puts the figure's lowest point on the floor of its rest pose.
#pragma once

#include <string>
#include <vector>

class XMLHierarchy;
class Branch;

struct PartTurn {
  const char* part;  // as the panel shows it: "forearm_l"
  float x, y, z;
};

struct BodyPose {
  const char* name;
  // The whole figure: a turn about the root's pivot, in the world's axes.
  float rootTurn[3];
  std::vector<PartTurn> turns;
  // Height of the seat the pose sits on, in figure units (10 cm), or 0: the lowest point of
  // the pelvis and thighs is then said by SeatHeight.
  float seat = 0.0f;
};

// The poses, in the order the library lists them.
const std::vector<BodyPose>& MannequinPoses();

// The 17 body parts of the mannequin, as the panel names them: the poses name these only, so
// that they fit the mannequin whatever hands it has.
const std::vector<std::string>& MannequinBodyParts();

// From the rest pose: every turn applied (false with *error for a part the figure lacks), the
// root lowered or raised so that the figure's lowest point is where it is at rest.
bool ApplyBodyPose(XMLHierarchy* figure, const BodyPose& pose, std::string* error);

// The lowest point of the pelvis and the thighs above the figure's lowest point (a seat's
// height, in figure units).
float SeatHeight(XMLHierarchy* figure);

// The pose file text of the body parts alone, in the tree's order.
std::string BodyPoseText(XMLHierarchy* figure);

// The node the panel shows as part, or null.
Branch* BodyPart(XMLHierarchy* figure, const std::string& part);
