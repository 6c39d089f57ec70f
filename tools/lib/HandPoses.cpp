/*
 * Holds the finger angles of the hand presets and turns them into pose files by posing a loaded
 * figure. The table is written for the left hand, and the writer mirrors it while working on the
 * right one. For each side it first finds the fifteen finger nodes, then for each preset resets
 * the figure, turns the named joints and writes those fifteen nodes to a file. One figure and its
 * posing tool serve the whole run, so the reset must come before each preset's turns.
 */
#include "tools/lib/HandPoses.h"

#include <cstdio>

#include "figure/Branch.h"
#include "platform/AtomicFile.h"
#include "posefile/PoseFile.h"
#include "hierarchy/XMLHierarchy.h"
#include "tools/lib/MannequinHand.h"
#include "ui/ProgressLogDialog.h"

// The table is built on the first call and shared by later ones, so the reference stays valid. A
// joint left out of a preset is not turned: "open_flat" moves the thumb's base alone.
const std::vector<HandPose>& HandPoses() {
  // Bending toward the palm is -x on the left hand; -y turns a finger toward the thumb's side
  // and +y the thumb across the palm.
  static const std::vector<HandPose> poses = {
      {"relaxed", "Relaxed",
       {{"index_1", {-15, 0, 0}}, {"index_2", {-20, 0, 0}}, {"index_3", {-10, 0, 0}},
        {"middle_1", {-20, 0, 0}}, {"middle_2", {-25, 0, 0}}, {"middle_3", {-12, 0, 0}},
        {"ring_1", {-25, 0, 0}}, {"ring_2", {-28, 0, 0}}, {"ring_3", {-14, 0, 0}},
        {"pinky_1", {-30, 0, 0}}, {"pinky_2", {-30, 0, 0}}, {"pinky_3", {-15, 0, 0}},
        {"thumb_1", {-5, 10, 0}}, {"thumb_2", {0, 10, 0}}, {"thumb_3", {0, 15, 0}}}},
      {"open_flat", "Open flat", {{"thumb_1", {10, -15, 0}}}},
      {"fist", "Fist",
       {{"index_1", {-85, 0, 0}}, {"index_2", {-90, 0, 0}}, {"index_3", {-60, 0, 0}},
        {"middle_1", {-85, 0, 0}}, {"middle_2", {-90, 0, 0}}, {"middle_3", {-60, 0, 0}},
        {"ring_1", {-85, 0, 0}}, {"ring_2", {-90, 0, 0}}, {"ring_3", {-60, 0, 0}},
        {"pinky_1", {-85, 0, 0}}, {"pinky_2", {-90, 0, 0}}, {"pinky_3", {-60, 0, 0}},
        {"thumb_1", {-10, 20, 0}}, {"thumb_2", {0, 25, 0}}, {"thumb_3", {0, 30, 0}}}},
      {"point", "Point",
       {{"middle_1", {-85, 0, 0}}, {"middle_2", {-90, 0, 0}}, {"middle_3", {-60, 0, 0}},
        {"ring_1", {-85, 0, 0}}, {"ring_2", {-90, 0, 0}}, {"ring_3", {-60, 0, 0}},
        {"pinky_1", {-85, 0, 0}}, {"pinky_2", {-90, 0, 0}}, {"pinky_3", {-60, 0, 0}},
        {"thumb_1", {-10, 20, 0}}, {"thumb_2", {0, 25, 0}}, {"thumb_3", {0, 30, 0}}}},
      {"grip", "Grip",
       {{"index_1", {-45, 0, 0}}, {"index_2", {-55, 0, 0}}, {"index_3", {-40, 0, 0}},
        {"middle_1", {-45, 0, 0}}, {"middle_2", {-55, 0, 0}}, {"middle_3", {-40, 0, 0}},
        {"ring_1", {-45, 0, 0}}, {"ring_2", {-55, 0, 0}}, {"ring_3", {-40, 0, 0}},
        {"pinky_1", {-45, 0, 0}}, {"pinky_2", {-55, 0, 0}}, {"pinky_3", {-40, 0, 0}},
        {"thumb_1", {-15, 25, -20}}, {"thumb_2", {0, 25, 0}}, {"thumb_3", {0, 25, 0}}}},
      {"pinch", "Pinch",
       {{"index_1", {-40, 0, 0}}, {"index_2", {-45, 0, 0}}, {"index_3", {-30, 0, 0}},
        {"middle_1", {-20, 0, 0}}, {"middle_2", {-25, 0, 0}}, {"middle_3", {-12, 0, 0}},
        {"ring_1", {-25, 0, 0}}, {"ring_2", {-28, 0, 0}}, {"ring_3", {-14, 0, 0}},
        {"pinky_1", {-30, 0, 0}}, {"pinky_2", {-30, 0, 0}}, {"pinky_3", {-15, 0, 0}},
        {"thumb_1", {-15, 35, -10}}, {"thumb_2", {0, 30, 0}}, {"thumb_3", {0, 30, 0}}}},
      {"spread", "Spread",
       {{"index_1", {0, -15, 0}}, {"ring_1", {0, 8, 0}}, {"pinky_1", {0, 15, 0}}, {"thumb_1", {10, -20, 0}}}},
  };
  return poses;
}

// Stops at the first failure and leaves the files already written. The right hand's nodes are
// looked up only after the left hand's files are done, so a figure lacking one of them still
// yields the left set.
bool WriteHandPoses(const std::string& figurePath, const std::string& folder) {
  ProgressLogDialog log;
  XMLHierarchy figure(figurePath.c_str(), log);
  // A root alone is not enough: a figure that loaded with logged errors is refused too.
  if (!figure.root || figure.ErrorLogged()) {
    std::fprintf(stderr, "can't load the figure \"%s\"\n", figurePath.c_str());
    return false;
  }
  PoseTool& tool = figure.tool;
  for (const char* side : {"_l", "_r"}) {
    // The hand's finger nodes, by their first part (the joint ball), thumb to pinky.
    std::vector<Branch*> fingers;
    for (const char* finger : kFingerNames) {
      for (const char* segment : {"_1", "_2", "_3"}) {
        Branch* node = nullptr;
        // Full names are compared, such as "index_1_ball_l"; if several nodes share one, the last
        // in the tool's list is taken.
        for (Branch* candidate : tool.Nodes()) {
          const char* name = NodeName(candidate);
          if (name && std::string(name) == std::string(finger) + segment + "_ball" + side) node = candidate;
        }
        if (!node) {
          std::fprintf(stderr, "the figure has no finger node %s%s%s\n", finger, segment, side);
          return false;
        }
        fingers.push_back(node);
      }
    }
    const bool right = side[1] == 'r';
    for (const HandPose& pose : HandPoses()) {
      // Clears the previous preset's turns, and the left hand's once the right begins; otherwise a
      // joint this preset doesn't name would keep its old angle.
      tool.ResetAll();
      for (const HandPoseJoint& joint : pose.joints) {
        const std::string ball = std::string(joint.node) + "_ball" + side;
        for (Branch* node : fingers) {
          // No null check is needed here, as only nodes with a name got into the list. A preset
          // joint that matches none of them is passed over without a message.
          if (ball != NodeName(node)) continue;
          // The grip's thumb_1, {-15, 25, -20} on the left, becomes {15, 25, 20} on the right.
          const float degrees[3] = {right ? -joint.degrees[0] : joint.degrees[0], joint.degrees[1],
                                    right ? -joint.degrees[2] : joint.degrees[2]};
          tool.TurnStep(node, degrees, false);
          // Ends the drag after every joint, so that each turn is a step of its own.
          tool.EndDrag();
        }
      }
      const std::string path = folder + "/" + pose.name + side + ".pose";
      std::string error;
      // All fifteen nodes are passed whatever the preset names, so fingers left at rest are
      // covered as well.
      if (!WriteFileAtomically(path, FormatPose(fingers), &error)) {
        std::fprintf(stderr, "can't write \"%s\": %s\n", path.c_str(), error.c_str());
        return false;
      }
    }
  }
  return true;
}
