// The flat skin: one box of eight corners per child joint, every corner weighted fully to it.
#include "tools/lib/GltfFlatSkin.h"

#include <string>
#include <vector>

// Each joint's box is modelled at its place in the row, and the joint's inverse bind matrix takes
// that offset away again, so the skin is undeformed at rest. Corners, joint numbers and weights
// are appended in step, eight of each per joint.
GltfBuilder BuildGltfFlatSkin(int joints) {
  GltfBuilder builder;
  const int root = builder.AddNode("root");
  // Joint numbers in the vertices index this list, not the model's nodes; the root takes 0, so
  // joint j is number j + 1. The inverse bind matrices must keep the same order, 16 floats each.
  std::vector<int> skinJoints = {root};
  std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<float> positions, weights;
  std::vector<uint16_t> jointNumbers;
  std::vector<uint32_t> indices;
  // Counter-clockwise from outside, corners numbered by bits: 1 is +x, 2 is +y, 4 is +z.
  static const uint32_t kFaces[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  // A quarter of the spacing is half a box: 0.025 either side of the centre, leaving gaps of 0.05.
  const float half = kFlatSkinSpacing / 4;
  for (int j = 0; j < joints; ++j) {
    const float x = kFlatSkinSpacing * static_cast<float>(j);
    const int joint = builder.AddNode("joint " + std::to_string(j), {x, 0.0, 0.0});
    builder.AddChild(root, joint);
    skinJoints.push_back(joint);
    // Column by column, as glTF stores matrices, so the translation -x is the thirteenth number.
    const float bind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, 0, 0, 1};
    inverseBind.insert(inverseBind.end(), bind, bind + 16);
    // Taken before this box's corners are added: for j = 2 it is 16, and the box uses vertices 16
    // to 23.
    const uint32_t first = static_cast<uint32_t>(positions.size() / 3);
    for (uint32_t corner = 0; corner < 8; ++corner) {
      positions.insert(positions.end(), {x + ((corner & 1) ? half : -half),
                                         (corner & 2) ? half : -half, (corner & 4) ? half : -half});
      jointNumbers.insert(jointNumbers.end(), {static_cast<uint16_t>(j + 1), 0, 0, 0});
      weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    for (uint32_t k : kFaces) indices.push_back(first + k);
  }
  const int skin = builder.AddSkin(skinJoints, inverseBind);
  const int mesh = builder.AddMesh(
      "boxes", {{"POSITION", builder.AddFloats(positions, TINYGLTF_TYPE_VEC3, true)},
                {"JOINTS_0", builder.AddJoints(jointNumbers)},
                {"WEIGHTS_0", builder.AddFloats(weights, TINYGLTF_TYPE_VEC4)}},
      builder.AddIndices(indices));
  const int meshNode = builder.AddNode("boxes");
  builder.model.nodes[static_cast<size_t>(meshNode)].mesh = mesh;
  builder.model.nodes[static_cast<size_t>(meshNode)].skin = skin;
  builder.SetRoots({root, meshNode});
  return builder;
}
