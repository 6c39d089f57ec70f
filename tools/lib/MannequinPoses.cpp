// The bundled poses: a table of turns, applied through the panel's numeric turn.
#include "tools/lib/MannequinPoses.h"

#include <cstring>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "posing/RestTurn.h"
#include "hierarchy/XMLHierarchy.h"
#include "view/Box3.h"
#include "view/Matrix.h"

namespace {
// The lowest point of the leaves named in names (all leaves for none).
class LowestPoint : public Branch::LeafFunc {
 public:
  explicit LowestPoint(std::vector<std::string> names) : names(std::move(names)) {}
  void operator()(Leaf& leaf) override {
    if (!names.empty()) {
      bool wanted = false;
      for (const std::string& name : names) wanted = wanted || (leaf.name && name == leaf.name);
      if (!wanted) return;
    }
    const float z = leaf.GetBox(false).min.z;
    if (z < lowest) lowest = z;
  }
  std::vector<std::string> names;
  float lowest = 1e8f;
};

float Lowest(XMLHierarchy* figure, std::vector<std::string> names = {}) {
  figure->root->UpdateMatrices();
  LowestPoint lowest(std::move(names));
  figure->root->ForEachLeaf(lowest);
  return lowest.lowest;
}
}  // namespace

// Axes, in the parent's rest frame: X points forward (the figure faces +x), Y to the figure's
// left, Z up. So for the left side: +X on a shoulder or hip lifts the limb sideways, -Y swings
// it forward; a knee bends with +Y, an elbow with -Y; +Y bends the waist and chest forward.
// The right side mirrors X and Z.
const std::vector<BodyPose>& MannequinPoses() {
  static const std::vector<BodyPose> poses = {
      {"standing", {0, 0, 0},
       {{"upper_arm_l", -5, 0, 0}, {"upper_arm_r", 5, 0, 0},
        {"forearm_l", 0, -10, 0}, {"forearm_r", 0, -10, 0}}},
      // The weight on the right leg, the left knee loose, the right hand on the hip.
      {"contrapposto", {-6, 0, 6},
       {{"abdomen", 6, 0, -4}, {"chest", 8, 0, -8}, {"neck", -4, 0, 0}, {"head", -6, 0, 12},
        {"thigh_l", 8, -10, 0}, {"shin_l", 0, 22, 0}, {"foot_l", 0, 10, 0},
        {"thigh_r", 6, 0, 0}, {"foot_r", -6, 0, 0},
        {"upper_arm_l", -5, -10, 0}, {"forearm_l", 0, -25, 0},
        {"upper_arm_r", -12, 5, 0}, {"forearm_r", 0, -15, 0}}},
      {"walking", {0, 0, 0},
       {{"thigh_l", 0, -25, 0}, {"shin_l", 0, 10, 0}, {"foot_l", 0, -5, 0},
        {"thigh_r", 0, 15, 0}, {"shin_r", 0, 20, 0}, {"foot_r", 0, 15, 0},
        {"upper_arm_l", -5, 15, 0}, {"forearm_l", 0, -15, 0},
        {"upper_arm_r", 5, -20, 0}, {"forearm_r", 0, -30, 0}}},
      {"running", {0, 10, 0},
       {{"neck", 0, -10, 0},
        {"thigh_l", 0, -70, 0}, {"shin_l", 0, 75, 0}, {"foot_l", 0, 10, 0},
        {"thigh_r", 0, 25, 0}, {"shin_r", 0, 75, 0}, {"foot_r", 0, 30, 0},
        {"upper_arm_l", -10, 40, 0}, {"forearm_l", 0, -75, 0},
        {"upper_arm_r", 10, -45, 0}, {"forearm_r", 0, -75, 0}}},
      // Thighs level, shins down: the seat is the thighs' underside.
      {"sitting on a box", {0, 0, 0},
       {{"thigh_l", 0, -82, 0}, {"shin_l", 0, 63, 0},
        {"thigh_r", 0, -82, 0}, {"shin_r", 0, 63, 0},
        {"upper_arm_l", -5, -30, 0}, {"forearm_l", 0, -50, 0},
        {"upper_arm_r", 5, -30, 0}, {"forearm_r", 0, -50, 0}},
       4.5f},
      // On both knees and toes, the hips forward of the knees (the knee bends ~76 degrees before
      // the shin meets the thigh).
      {"kneeling", {0, 0, 0},
       {{"abdomen", 0, 4, 0},
        {"thigh_l", 0, 26, 0}, {"shin_l", 0, 76, 0}, {"foot_l", 0, 49, 0},
        {"thigh_r", 0, 26, 0}, {"shin_r", 0, 76, 0}, {"foot_r", 0, 49, 0},
        {"upper_arm_l", -5, -10, 0}, {"forearm_l", 0, -30, 0},
        {"upper_arm_r", 5, -10, 0}, {"forearm_r", 0, -30, 0}}},
      {"reaching up", {0, 0, 0},
       {{"chest", 0, -5, 0}, {"neck", 0, -20, 0}, {"head", 0, -10, 0},
        {"upper_arm_l", -10, -170, 0}, {"forearm_l", 0, -10, 0},
        {"upper_arm_r", 10, -160, 0}, {"forearm_r", 0, -15, 0},
        {"foot_l", 0, 30, 0}, {"foot_r", 0, 30, 0}}},
      // Leaning forward over bent knees, the feet flat, looking ahead.
      {"crouching", {0, 20, 0},
       {{"abdomen", 0, 20, 0}, {"chest", 0, 20, 0}, {"neck", 0, -30, 0}, {"head", 0, -10, 0},
        {"thigh_l", 8, -82, 0}, {"shin_l", 0, 75, 0}, {"foot_l", 0, -13, 0},
        {"thigh_r", -8, -82, 0}, {"shin_r", 0, 75, 0}, {"foot_r", 0, -13, 0},
        {"upper_arm_l", 0, -40, 0}, {"forearm_l", 0, -60, 0},
        {"upper_arm_r", 0, -40, 0}, {"forearm_r", 0, -60, 0}}},
      // On the back, face up.
      {"lying", {0, -90, 0},
       {{"neck", 0, 10, 0}, {"upper_arm_l", 20, 0, 0}, {"upper_arm_r", -20, 0, 0},
        {"thigh_l", 5, 0, 0}, {"thigh_r", -5, 0, 0}, {"foot_l", 0, 40, 0},
        {"foot_r", 0, 40, 0}}},
      // The right arm cocked behind the head, the chest turned, the left arm forward.
      {"throwing", {0, 0, -20},
       {{"abdomen", 0, -5, -15}, {"chest", 0, -5, -20}, {"head", 0, 0, 30},
        {"thigh_l", 0, -30, 0}, {"shin_l", 0, 10, 0},
        {"thigh_r", 0, 20, 0}, {"shin_r", 0, 25, 0}, {"foot_r", 0, 20, 0},
        {"upper_arm_r", -90, -90, 0}, {"forearm_r", 0, -75, 0},
        {"upper_arm_l", 15, -75, 0}, {"forearm_l", 0, -15, 0}}},
  };
  return poses;
}

const std::vector<std::string>& MannequinBodyParts() {
  static const std::vector<std::string> parts = {
      "pelvis",      "abdomen",     "chest",     "neck",      "head",   "upper_arm_l",
      "forearm_l",   "hand_l",      "upper_arm_r", "forearm_r", "hand_r", "thigh_l",
      "shin_l",      "foot_l",      "thigh_r",   "shin_r",    "foot_r"};
  return parts;
}

Branch* BodyPart(XMLHierarchy* figure, const std::string& part) {
  for (Branch* node : figure->tool.Nodes()) {
    if (PartLabel(node) == part) return node;
  }
  return nullptr;
}

bool ApplyBodyPose(XMLHierarchy* figure, const BodyPose& pose, std::string* error) {
  if (!figure->root) {
    *error = "the figure is empty";
    return false;
  }
  figure->ResetAll();
  const float floor = Lowest(figure);
  Branch* root = figure->root;
  for (const PartTurn& turn : pose.turns) {
    Branch* node = BodyPart(figure, turn.part);
    const float* rest = node ? figure->tool.RestLocal(node) : nullptr;
    if (!rest) {
      *error = std::string("the figure has no part \"") + turn.part + "\"";
      return false;
    }
    const float degrees[3] = {turn.x, turn.y, turn.z};
    LocalWithRestTurn(rest, degrees, node->local, node->local);
    node->dirty = true;
  }
  // The root turns about its own pivot, in the world's axes: its rest local is its world.
  float turned[16];
  LocalWithRestTurn(figure->tool.RestLocal(root), pose.rootTurn, root->local, turned);
  MatrixCopy(turned, root->local);
  root->dirty = true;
  root->local[14] += floor - Lowest(figure);
  root->dirty = true;
  root->UpdateMatrices();
  return true;
}

float SeatHeight(XMLHierarchy* figure) {
  return Lowest(figure, {"pelvis", "thigh_l", "thigh_r"}) - Lowest(figure);
}

std::string BodyPoseText(XMLHierarchy* figure) {
  std::vector<Branch*> body;
  for (Branch* node : figure->tool.Nodes()) {
    for (const std::string& part : MannequinBodyParts()) {
      if (PartLabel(node) == part) body.push_back(node);
    }
  }
  return FormatPose(body);
}
