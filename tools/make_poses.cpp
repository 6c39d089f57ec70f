// Writes the bundled mannequin's pose library: one NAME.pose per pose of MannequinPoses, each
// checked first to keep within the joint limits and to bring no two parts into collision.
// The thumbnails are drawn by the program (scripts/make_pose_pictures.sh).
#include <cstdio>
#include <cstring>
#include <string>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "ik/JointLimits.h"
#include "figure/NodeNames.h"
#include "platform/AtomicFile.h"
#include "posefile/PoseFile.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "tools/lib/MannequinPoses.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Every problem of the pose now on figure, one line each; true when there is none.
bool CheckPose(XMLHierarchy* figure, const BodyPose& pose) {
  bool ok = true;
  for (const auto& entry : figure->tool.limits) {
    float clamped[16];
    const float* rest = figure->tool.RestLocal(entry.first);
    if (rest && ClampToLimits(entry.first->local, rest, entry.second, clamped)) {
      std::fprintf(stderr, "%s: \"%s\" is beyond its joint limits\n", pose.name,
                   PartLabel(entry.first).c_str());
      ok = false;
    }
  }
  for (const CollisionPair& pair :
       FindCollisionPairs(figure->root, figure->root, {}, PairScope::kAll, false)) {
    std::fprintf(stderr, "%s: %s is inside %s\n", pose.name, NameOf(pair.owner),
                 NameOf(pair.volume));
    ok = false;
  }
  if (pose.seat > 0.0f) {
    std::printf("%s: seat %.3f (asked %.3f)\n", pose.name, SeatHeight(figure), pose.seat);
  }
  return ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: make_poses FIGURE.xml OUTPUT_FOLDER\n");
    return argc == 2 ? 0 : 2;
  }
  SetErrorBoxAutoAnswer(true);
  ProgressLogDialog::SetAnswerForUser(true);
  ProgressLogDialog log;
  XMLHierarchy figure(argv[1], log);
  if (!figure.root || figure.ErrorLogged()) {
    std::fprintf(stderr, "make_poses: \"%s\" did not load\n", argv[1]);
    return 1;
  }
  int failed = 0;
  for (const BodyPose& pose : MannequinPoses()) {
    std::string error;
    if (!ApplyBodyPose(&figure, pose, &error)) {
      std::fprintf(stderr, "%s: %s\n", pose.name, error.c_str());
      ++failed;
      continue;
    }
    if (!CheckPose(&figure, pose)) {
      ++failed;
      continue;
    }
    const std::string path = std::string(argv[2]) + "/" + pose.name + ".pose";
    if (!WriteFileAtomically(path, BodyPoseText(&figure), &error)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
      ++failed;
      continue;
    }
    std::printf("%s\n", path.c_str());
  }
  return failed == 0 ? 0 : 1;
}
