// The name of each slot of the layout.
#include "export/OpenPoseLayout.h"

namespace {
// The body order: nose, neck, right arm, left arm, right leg, left leg, eyes, ears.
const char* const kBodyNames[kBodyPoints] = {
    "nose",     "neck",    "shoulder_r", "elbow_r", "wrist_r", "shoulder_l",
    "elbow_l",  "wrist_l", "hip_r",      "knee_r",  "ankle_r", "hip_l",
    "knee_l",   "ankle_l", "eye_r",      "eye_l",   "ear_r",   "ear_l"};

std::vector<std::string> BuildNames() {
  std::vector<std::string> names(kBodyNames, kBodyNames + kBodyPoints);
  // The hands keep the detectors' own numbering: 0 the wrist, then four per finger from the
  // thumb, base to tip.
  for (const char* side : {"l", "r"}) {
    for (int i = 0; i < kHandPoints; ++i) {
      names.push_back(std::string("hand_") + side + "_" + std::to_string(i));
    }
  }
  return names;
}
}  // namespace

const std::vector<std::string>& LayoutNames() {
  static const std::vector<std::string> names = BuildNames();
  return names;
}

int LayoutSlot(const std::string& name) {
  const std::vector<std::string>& names = LayoutNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}
