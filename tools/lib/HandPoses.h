// The hand presets shipped beside the mannequin: pose files that name the fifteen finger
// nodes of one hand only, so that applying one leaves the rest of the pose as it is.
#pragma once

#include <string>
#include <vector>

// One finger joint's turn from rest (degrees, the joint limits' X-Y-Z angles) for the left
// hand; the right hand's is its mirror image (x and z negated).
struct HandPoseJoint {
  const char* node;  // without its side ending: "index_1"
  float degrees[3];
};

struct HandPose {
  const char* name;  // the file is NAME_l.pose or NAME_r.pose
  const char* label;  // what the panel's button says
  std::vector<HandPoseJoint> joints;  // the joints not named stay at rest
};

// relaxed, open flat, fist, point, grip (a cylinder), pinch, spread.
const std::vector<HandPose>& HandPoses();

// Loads the figure at figurePath (the mannequin), puts each preset on each hand through the
// posing tool (limits on), and writes NAME_l.pose and NAME_r.pose into folder. False with a
// line on standard error when the figure lacks a finger node or a file cannot be written.
bool WriteHandPoses(const std::string& figurePath, const std::string& folder);
