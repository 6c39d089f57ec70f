// The arm's rings, caps, weights and nodes.
#include "tools/lib/GltfArm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {
// Ring heights: two rings close to each joint's band edges, so every band is one row of quads.
constexpr float kRings[] = {0.0f, 0.13f, 0.26f, 0.28f, 0.32f, 0.34f, 0.43f, 0.51f, 0.53f, 0.57f, 0.59f, 0.6f};
// Width of the blend, centred on each joint: 0.26 to 0.34 at the elbow and 0.51 to 0.59 at the
// wrist. Those edges are heights in kRings, so a change here or to the joint heights needs new
// rings.
constexpr float kBand = 0.08f;

float Blend(float height, float start) { return std::clamp((height - start) / kBand, 0.0f, 1.0f); }

// Parallel arrays: each vertex has three position floats, three normal floats, four joint numbers
// and four weights. Add appends to all of them together, which keeps them in step.
struct ArmMesh {
  std::vector<float> positions, normals, weights;
  std::vector<uint16_t> joints;
  std::vector<uint32_t> indices;

  uint32_t Add(float x, float y, float z, float nx, float ny, float nz) {
    positions.insert(positions.end(), {x, y, z});
    normals.insert(normals.end(), {nx, ny, nz});
    // The fourth slot only fills up the group of four; its weight of 0 cancels the repeated joint
    // 0.
    joints.insert(joints.end(), {0, 1, 2, 0});
    weights.insert(weights.end(), {ArmWeight(0, y), ArmWeight(1, y), ArmWeight(2, y), 0.0f});
    return static_cast<uint32_t>(positions.size() / 3 - 1);
  }
};

// The cap gets its own ring of vertices because its normals point along Y, while the side's
// normals at the same places point outward.
void AddCap(ArmMesh* mesh, float height, float ny) {
  const uint32_t centre = mesh->Add(0.0f, height, 0.0f, 0.0f, ny, 0.0f);
  std::vector<uint32_t> ring;
  for (int i = 0; i < kArmSegments; ++i) {
    const double angle = 2.0 * M_PI * i / kArmSegments;
    ring.push_back(mesh->Add(static_cast<float>(kArmRadius * std::cos(angle)), height,
                             static_cast<float>(kArmRadius * std::sin(angle)), 0.0f, ny, 0.0f));
  }
  for (int i = 0; i < kArmSegments; ++i) {
    const uint32_t a = ring[static_cast<size_t>(i)];
    const uint32_t b = ring[static_cast<size_t>((i + 1) % kArmSegments)];
    // Counter-clockwise seen from outside: below for the bottom cap, above for the top.
    if (ny < 0.0f) {
      // Going from a to b turns from +X toward +Z, so this order faces down and the swapped one
      // faces up.
      mesh->indices.insert(mesh->indices.end(), {centre, a, b});
    } else {
      mesh->indices.insert(mesh->indices.end(), {centre, b, a});
    }
  }
}

// Side vertices go in first, ring by ring, so segment i of ring k is vertex k * kArmSegments + i.
// The index loop depends on that order.
ArmMesh BuildMesh() {
  ArmMesh mesh;
  const int rings = static_cast<int>(sizeof kRings / sizeof kRings[0]);
  for (int k = 0; k < rings; ++k) {
    for (int i = 0; i < kArmSegments; ++i) {
      const double angle = 2.0 * M_PI * i / kArmSegments;
      const float c = static_cast<float>(std::cos(angle));
      const float s = static_cast<float>(std::sin(angle));
      mesh.Add(kArmRadius * c, kRings[k], kArmRadius * s, c, 0.0f, s);
    }
  }
  for (int k = 0; k + 1 < rings; ++k) {
    for (int i = 0; i < kArmSegments; ++i) {
      const uint32_t a = static_cast<uint32_t>(k * kArmSegments + i);
      // The remainder joins the last segment to the first: with 12 segments, i = 11 gives 0, on
      // the same ring.
      const uint32_t b = static_cast<uint32_t>(k * kArmSegments + (i + 1) % kArmSegments);
      const uint32_t c = a + kArmSegments;
      const uint32_t d = b + kArmSegments;
      mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
    }
  }
  AddCap(&mesh, 0.0f, -1.0f);
  AddCap(&mesh, kArmLength, 1.0f);
  return mesh;
}
}  // namespace

// The sum is 1 only because the wrist's ramp starts above the end of the elbow's, so wrist is 0
// wherever elbow is below 1. At height 0.28 elbow is 0.25, giving weights 0.75, 0.25 and 0.
float ArmWeight(int joint, float height) {
  const float elbow = Blend(height, kArmJointHeights[1] - kBand / 2);
  const float wrist = Blend(height, kArmJointHeights[2] - kBand / 2);
  switch (joint) {
    case 0: return 1.0f - elbow;
    case 1: return elbow * (1.0f - wrist);
    case 2: return wrist;
    default: return 0.0f;
  }
}

GltfBuilder BuildGltfArm() {
  GltfBuilder builder;
  int joints[kArmJoints];
  for (int j = 0; j < kArmJoints; ++j) {
    // Node translations are relative to the parent, so the heights become steps of 0, 0.3 and
    // 0.25.
    const double up = kArmJointHeights[j] - (j > 0 ? kArmJointHeights[j - 1] : 0.0f);
    joints[j] = builder.AddNode(kArmJointNames[j], {0.0, up, 0.0});
    if (j > 0) builder.AddChild(joints[j - 1], joints[j]);
  }
  // A quaternion takes half the angle, hence 360 and not 180: 30 degrees gives sin 15 and cos 15
  // degrees as z and w.
  const double half = kArmElbowTurnDegrees * M_PI / 360.0;
  builder.model.nodes[static_cast<size_t>(joints[1])].rotation = {0.0, 0.0, std::sin(half),
                                                                  std::cos(half)};
  std::vector<float> inverseBind;
  for (float height : kArmJointHeights) {
    // Column-major, so the translation sits in the last four numbers; moving down by the joint's
    // height undoes its straight bind position.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -height, 0, 1};
    inverseBind.insert(inverseBind.end(), m, m + 16);
  }
  // The order here gives the vertices' joint numbers 0, 1 and 2 their meaning.
  const int skin = builder.AddSkin({joints[0], joints[1], joints[2]}, inverseBind);
  builder.model.skins[static_cast<size_t>(skin)].skeleton = joints[0];

  const ArmMesh mesh = BuildMesh();
  const int positions = builder.AddFloats(mesh.positions, TINYGLTF_TYPE_VEC3, true);
  const int normals = builder.AddFloats(mesh.normals, TINYGLTF_TYPE_VEC3);
  const int jointNumbers = builder.AddJoints(mesh.joints);
  const int weights = builder.AddFloats(mesh.weights, TINYGLTF_TYPE_VEC4);
  const int indices = builder.AddIndices(mesh.indices);
  const int meshIndex = builder.AddMesh(
      "arm", {{"POSITION", positions}, {"NORMAL", normals}, {"JOINTS_0", jointNumbers},
              {"WEIGHTS_0", weights}},
      indices);
  const int meshNode = builder.AddNode("arm");
  builder.model.nodes[static_cast<size_t>(meshNode)].mesh = meshIndex;
  builder.model.nodes[static_cast<size_t>(meshNode)].skin = skin;
  builder.SetRoots({joints[0], meshNode});
  return builder;
}

bool WriteGltfArm(const std::string& path) {
  const std::string bytes = BuildGltfArm().Glb();
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  file.close();
  // Tested after close, so that a failed final flush is caught as well as a failed open.
  if (!file || bytes.empty()) {
    std::fprintf(stderr, "make_gltf_arm: can't write \"%s\"\n", path.c_str());
    return false;
  }
  return true;
}
