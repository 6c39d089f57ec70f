// The rigged test arm: three joints (shoulder, elbow, wrist) up the glTF Y axis and one
// skinned, capped cylinder whose rings are weighted to them, blending over a short band at
// the elbow and at the wrist. The program's own importer reads what this writes.
#pragma once

#include <string>

#include "tools/lib/GltfBuilder.h"

constexpr int kArmJoints = 3;
constexpr const char* kArmJointNames[kArmJoints] = {"shoulder", "elbow", "wrist"};
// Bind positions: (0, height, 0) in the file's frame.
constexpr float kArmJointHeights[kArmJoints] = {0.0f, 0.3f, 0.55f};
constexpr float kArmRadius = 0.05f;
constexpr float kArmLength = 0.6f;
constexpr int kArmSegments = 12;
// In the file the elbow node is turned this far about Z, so the file's current pose is bent;
// the inverse bind matrices hold the straight arm, which is the rest pose.
constexpr double kArmElbowTurnDegrees = 30.0;

// Joint j's weight at a ring of this height (the three add up to 1).
float ArmWeight(int joint, float height);

GltfBuilder BuildGltfArm();
// Writes the .glb file; false (with a line on standard error) when it cannot be written.
bool WriteGltfArm(const std::string& path);
