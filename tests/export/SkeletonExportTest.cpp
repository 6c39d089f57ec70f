// BVH and glTF of a posed figure, read back: a small BVH reader here, tinygltf for the .glb.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <functional>
#include <cmath>
#include <map>
#include <sstream>

#include "export/BvhWriter.h"
#include "export/FigureSkeleton.h"
#include "export/GlbWriter.h"
#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "view/Matrix.h"

namespace {
using Mat3 = std::array<double, 9>;  // row-major

Mat3 Multiply(const Mat3& a, const Mat3& b) {
  Mat3 out{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) out[3 * r + c] += a[3 * r + k] * b[3 * k + c];
    }
  }
  return out;
}

Mat3 AxisRotation(char axis, double degrees) {
  const double a = degrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  if (axis == 'X') return {1, 0, 0, 0, c, -s, 0, s, c};
  if (axis == 'Y') return {c, 0, s, 0, 1, 0, -s, 0, c};
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}

V3D Apply(const Mat3& m, V3D v) {
  return {static_cast<float>(m[0] * v.x + m[1] * v.y + m[2] * v.z),
          static_cast<float>(m[3] * v.x + m[4] * v.y + m[5] * v.z),
          static_cast<float>(m[6] * v.x + m[7] * v.y + m[8] * v.z)};
}

// A BVH file read into joints with their world positions after its first frame.
struct BvhJoint {
  std::string name;
  int parent = -1;
  V3D offset = kZero;
  std::vector<std::string> channels;
  bool endSite = false;  // the End Site below a joint, as a joint without channels
  V3D world = kZero;
  Mat3 rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

std::vector<BvhJoint> ReadBvh(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string word;
  std::vector<BvhJoint> joints;
  std::vector<int> open;  // the joints whose braces are open
  in >> word;
  if (word != "HIERARCHY") *error = "no HIERARCHY";
  while (error->empty() && in >> word && word != "MOTION") {
    if (word == "ROOT" || word == "JOINT" || word == "End") {
      BvhJoint joint;
      in >> joint.name;
      joint.endSite = word == "End";
      joint.parent = open.empty() ? -1 : open.back();
      joints.push_back(joint);
      in >> word;
      if (word != "{") *error = "no { after " + joint.name;
      open.push_back(static_cast<int>(joints.size()) - 1);
    } else if (word == "OFFSET") {
      V3D& o = joints[open.back()].offset;
      in >> o.x >> o.y >> o.z;
    } else if (word == "CHANNELS") {
      int count = 0;
      in >> count;
      joints[open.back()].channels.resize(count);
      for (std::string& c : joints[open.back()].channels) in >> c;
    } else if (word == "}") {
      open.pop_back();
    } else {
      *error = "unexpected " + word;
    }
  }
  std::string frames, frameTime, label;
  int count = 0;
  double seconds = 0;
  in >> frames >> count >> frameTime >> label >> seconds;
  if (frames != "Frames:" || count != 1 || frameTime != "Frame" || label != "Time:") {
    *error = "bad MOTION header";
  }
  for (BvhJoint& joint : joints) {
    V3D position = kZero;
    Mat3 turn{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const std::string& channel : joint.channels) {
      double value = 0;
      if (!(in >> value)) *error = "short frame";
      if (channel == "Xposition") position.x = static_cast<float>(value);
      if (channel == "Yposition") position.y = static_cast<float>(value);
      if (channel == "Zposition") position.z = static_cast<float>(value);
      if (channel.size() == 9 && channel.substr(1) == "rotation") {
        turn = Multiply(turn, AxisRotation(channel[0], value));
      }
    }
    if (joint.parent < 0) {
      joint.world = joint.offset + position;
      joint.rotation = turn;
    } else {
      const BvhJoint& parent = joints[joint.parent];
      joint.world = parent.world + Apply(parent.rotation, joint.offset);
      joint.rotation = Multiply(parent.rotation, turn);
    }
  }
  double extra;
  if (in >> extra) *error = "values after the frame";
  return joints;
}

// root ── arm ── hand
//     └─ leg
// Boxes in the figure's Z-up frame; each node named after its part.
class PosedFigure : public testing::Test {
 protected:
  void SetUp() override {
    ObjBuilder obj;
    obj.Box("body", {-0.5f, -0.25f, 0.0f}, {0.5f, 0.25f, 2.0f});
    obj.Box("arm.upper", {0.5f, -0.1f, 1.7f}, {1.5f, 0.1f, 1.9f});
    obj.Box("hand", {1.5f, -0.1f, 1.7f}, {1.9f, 0.1f, 1.9f});
    obj.Box("leg", {-0.4f, -0.1f, -1.5f}, {-0.1f, 0.1f, 0.0f});
    folder.Write("parts.obj", obj.text);
    const std::string path = folder.Write(
        "figure.xml",
        "<root source=\"parts.obj\"><model name=\"body\"><model name=\"arm.upper\">"
        "<model name=\"hand\"/></model><model name=\"leg\"/></model></root>\n");
    figure = new LoggedFigure(path.c_str());
    ASSERT_NE(figure->root, nullptr);
    ASSERT_FALSE(figure->ErrorLogged());
  }
  void TearDown() override { delete figure; }

  Branch* Node(const char* name) { return FindNodeByName(figure->tool.Nodes(), name); }

  // The poses of the round trips: the rest pose, then turns about several axes (one at 90
  // degrees about X, where Z-X-Y angles have a gimbal case in the Y-up frame's X).
  void Pose(int which) {
    if (which >= 1) TurnAboutPivot(Node("arm.upper"), {0.3f, 0.5f, 1.0f}, 1.1f);
    if (which >= 2) {
      TurnAboutPivot(Node("hand"), {1, 0, 0}, static_cast<float>(M_PI / 2));
      TurnAboutPivot(Node("leg"), {0, 1, 0}, -0.7f);
      TurnAboutPivot(figure->root, {0, 0, 1}, 2.5f);
    }
    if (which >= 3) TurnAboutPivot(figure->root, {1, 0, 0}, static_cast<float>(M_PI / 2));
  }

  TempFolder folder;
  XMLHierarchy* figure = nullptr;
};

V3D PivotOf(const float* m) { return {m[12], m[13], m[14]}; }
}  // namespace

TEST(BvhWriter, EulerAnglesRebuildTheRotation) {
  const float angles[][3] = {{10, 20, 30}, {-75, 5, 170}, {89.9f, -120, 45}, {0, 0, 0}, {-30, 179, -179}};
  for (const auto& a : angles) {
    // R = Rz Rx Ry, as a column-major float matrix.
    const Mat3 r = Multiply(Multiply(AxisRotation('Z', a[2]), AxisRotation('X', a[0])),
                            AxisRotation('Y', a[1]));
    float m[16];
    MatrixIdentity(m);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) m[4 * col + row] = static_cast<float>(r[3 * row + col]);
    }
    const V3D e = EulerZXYDegrees(m);
    const Mat3 back = Multiply(Multiply(AxisRotation('Z', e.z), AxisRotation('X', e.x)),
                               AxisRotation('Y', e.y));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(back[k], r[k], 1e-5) << a[0] << " " << a[1] << " " << a[2];
  }
}

TEST(BvhWriter, JointNamesFollowTheFormatsRules) {
  std::vector<std::string> used;
  EXPECT_EQ(BvhJointName("arm.upper", &used), "arm_upper");
  EXPECT_EQ(BvhJointName("left arm", &used), "left_arm");
  EXPECT_EQ(BvhJointName("arm_upper", &used), "arm_upper_2");
  EXPECT_EQ(BvhJointName("", &used), "joint");
  EXPECT_EQ(BvhJointName("{x}", &used), "_x_");
  EXPECT_EQ(BvhJointName("", &used), "joint_2");
}

// Read back, every pivot and chain end is where the pose puts it, in the Y-up frame.
TEST_F(PosedFigure, BvhRoundTripGivesTheWorldPivots) {
  for (int pose = 0; pose < 4; ++pose) {
    SCOPED_TRACE(pose);
    Pose(pose);
    const std::vector<SkeletonJoint> skeleton = CollectSkeleton(figure->root, figure->tool);
    ASSERT_EQ(skeleton.size(), 4u);
    const ExportAxes axes{0.25f};
    const std::string text = BvhText({skeleton}, axes);
    std::string error;
    const std::vector<BvhJoint> read = ReadBvh(text, &error);
    ASSERT_EQ(error, "") << text;
    std::vector<const BvhJoint*> joints;
    std::map<int, size_t> skeletonOf;  // read index -> skeleton index, for joints
    for (size_t r = 0; r < read.size(); ++r) {
      if (read[r].endSite) continue;
      skeletonOf[static_cast<int>(r)] = joints.size();
      joints.push_back(&read[r]);
    }
    ASSERT_EQ(joints.size(), skeleton.size());
    for (size_t i = 0; i < skeleton.size(); ++i) {
      ExpectNear(joints[i]->world, axes.Point(PivotOf(skeleton[i].posed)), 1e-4f);
      EXPECT_EQ(joints[i]->channels.size(), i == 0 ? 6u : 3u);
    }
    EXPECT_EQ(joints[1]->name, "arm_upper");
    EXPECT_EQ(joints[0]->channels[3], "Zrotation");
    // The End Sites: below the hand and the leg, at their end points.
    int ends = 0;
    for (const BvhJoint& joint : read) {
      if (!joint.endSite) continue;
      ++ends;
      const SkeletonJoint& owner = skeleton[skeletonOf.at(joint.parent)];
      EXPECT_FALSE(owner.hasChildren) << owner.name;
      ExpectNear(joint.world, axes.Point(TransformPoint(owner.posed, owner.end)), 1e-4f);
    }
    EXPECT_EQ(ends, 2);
  }
}

TEST_F(PosedFigure, GlbRoundTripGivesNamesVertexCountsAndWorldMatrices) {
  Pose(2);
  const std::vector<SkeletonJoint> skeleton = CollectSkeleton(figure->root, figure->tool);
  const std::string path = folder.Track("pose.glb");
  std::string error;
  ASSERT_TRUE(WriteGlb(skeleton, &figure->description, path, &error)) << error;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  std::string warning;
  ASSERT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, path)) << error;
  ASSERT_EQ(model.nodes.size(), skeleton.size());
  ASSERT_EQ(model.scenes.size(), 1u);
  ASSERT_EQ(model.scenes[0].nodes.size(), 1u);
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].pbrMetallicRoughness.baseColorFactor,
            (std::vector<double>{1, 1, 1, 1}));
  // World matrices by walking the file's own tree from its scene root.
  std::map<int, std::array<float, 16>> world;
  std::vector<int> pending = {model.scenes[0].nodes[0]};
  std::array<float, 16> identity;
  MatrixIdentity(identity.data());
  std::map<int, int> parentOf;
  while (!pending.empty()) {
    const int index = pending.back();
    pending.pop_back();
    const tinygltf::Node& node = model.nodes[index];
    ASSERT_EQ(node.matrix.size(), 16u);
    float local[16];
    for (int k = 0; k < 16; ++k) local[k] = static_cast<float>(node.matrix[k]);
    const std::array<float, 16>& parent = parentOf.count(index) ? world[parentOf[index]] : identity;
    MatrixMultiply(parent.data(), local, world[index].data());
    for (int child : node.children) {
      parentOf[child] = index;
      pending.push_back(child);
    }
  }
  const ExportAxes axes{figure->description.metresPerUnit};
  for (size_t i = 0; i < skeleton.size(); ++i) {
    SCOPED_TRACE(skeleton[i].name);
    const tinygltf::Node& node = model.nodes[i];
    EXPECT_EQ(node.name, skeleton[i].name);
    ASSERT_TRUE(world.count(static_cast<int>(i)));
    float expected[16];
    axes.Matrix(skeleton[i].posed, expected);
    ExpectMatrixNear(world[static_cast<int>(i)].data(), expected, 1e-5f);
    ASSERT_GE(node.mesh, 0);
    const tinygltf::Mesh& mesh = model.meshes[node.mesh];
    ASSERT_EQ(mesh.primitives.size(), 1u);
    const tinygltf::Accessor& positions =
        model.accessors[mesh.primitives[0].attributes.at("POSITION")];
    const tinygltf::Accessor& normals = model.accessors[mesh.primitives[0].attributes.at("NORMAL")];
    const DynamicMesh* source = figure->FindMesh(skeleton[i].name.c_str());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(positions.count, source->vertexCount);
    EXPECT_EQ(normals.count, source->vertexCount);
    EXPECT_EQ(model.accessors[mesh.primitives[0].indices].count, 3u * source->triangleCount);
  }
}

TEST_F(PosedFigure, GlbToAnUnwritableFolderFails) {
  const std::vector<SkeletonJoint> skeleton = CollectSkeleton(figure->root, figure->tool);
  std::string error;
  EXPECT_FALSE(WriteGlb(skeleton, nullptr, folder.path + "/no/such/folder/pose.glb", &error));
  EXPECT_NE(error.find("pose.glb"), std::string::npos) << error;
}

// The export's frame: the figure's front becomes +Z, its up +Y, its left +X, and lengths are
// in metres.
TEST(ExportAxes, TurnsFrontToZAndUpToYInMetres) {
  struct Row {
    const char* name;
    V3D figure;
    V3D exported;
  };
  const Row rows[] = {
      {"front", kAxisX, kAxisZ},
      {"left", kAxisY, kAxisX},
      {"up", kAxisZ, kAxisY},
  };
  const ExportAxes axes{0.1f};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectNear(axes.Direction(row.figure), row.exported, 1e-7f);
    ExpectNear(axes.Point(row.figure * 20.0f), row.exported * 2.0f, 1e-6f);
  }
  // A quarter turn about the figure's up (front to left) at pivot (10, 0, 5): in the export a
  // quarter turn about +Y taking +Z to +X, the pivot at (0, 0.5, 1).
  float turn[16];
  MatrixIdentity(turn);
  turn[0] = 0, turn[1] = 1, turn[4] = -1, turn[5] = 0;
  turn[12] = 10, turn[14] = 5;
  float out[16];
  axes.Matrix(turn, out);
  ExpectNear(TransformDirection(out, kAxisZ), kAxisX, 1e-6f);
  ExpectNear(TransformDirection(out, kAxisY), kAxisY, 1e-6f);
  ExpectNear(Translation(out), {0.0f, 0.5f, 1.0f}, 1e-6f);
}

namespace {
// The mannequin at rest, as the exports see it.
class MannequinExport : public testing::Test {
 protected:
  void SetUp() override {
    figure = new LoggedFigure((std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
    ASSERT_NE(figure->root, nullptr);
    skeleton = CollectSkeleton(figure->root, figure->tool);
  }
  void TearDown() override { delete figure; }

  XMLHierarchy* figure = nullptr;
  std::vector<SkeletonJoint> skeleton;
};

const BvhJoint* Named(const std::vector<BvhJoint>& joints, const char* name) {
  for (const BvhJoint& joint : joints) {
    if (joint.name == name) return &joint;
  }
  ADD_FAILURE() << "no joint " << name;
  static const BvhJoint none;
  return &none;
}

// The End Site below the named joint.
const BvhJoint* EndBelow(const std::vector<BvhJoint>& joints, const char* name) {
  const BvhJoint* owner = Named(joints, name);
  for (const BvhJoint& joint : joints) {
    if (joint.endSite && &joints[joint.parent] == owner) return &joint;
  }
  ADD_FAILURE() << "no End Site below " << name;
  return owner;
}
}  // namespace

TEST(FigureUnit, TheMannequinSaysItsUnitIsATenthOfAMetre) {
  LoggedFigure figure((std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  EXPECT_EQ(figure.description.metresPerUnit, 0.1f);
}

// Read back, the mannequin's BVH stands up along +Y, faces +Z (toes and nose ahead of their
// joints) with its left on +X, and its lengths are the figure's in metres.
TEST_F(MannequinExport, BvhFacesZWithYUpInMetres) {
  std::string error;
  const std::vector<BvhJoint> read =
      ReadBvh(BvhText({skeleton}, ExportAxes{figure->description.metresPerUnit}), &error);
  ASSERT_EQ(error, "");
  const BvhJoint* pelvis = Named(read, "pelvis");
  const BvhJoint* head = Named(read, "head_ball");
  const BvhJoint* ankle = Named(read, "ankle_ball_l");
  // Up: the head above the pelvis above the ankle; the pelvis at the figure's height in metres.
  EXPECT_GT(head->world.y, pelvis->world.y + 0.4f);
  EXPECT_GT(pelvis->world.y, ankle->world.y + 0.7f);
  EXPECT_NEAR(pelvis->world.y, skeleton[0].rest[14] * 0.1f, 1e-5f);
  // Front: the toes (the foot's end) and the head's end ahead, along +Z.
  EXPECT_GT(EndBelow(read, "ankle_ball_l")->world.z, ankle->world.z + 0.15f);
  EXPECT_GT(EndBelow(read, "head_ball")->world.z, head->world.z);
  EXPECT_NEAR(EndBelow(read, "ankle_ball_l")->world.x, ankle->world.x, 1e-5f);
  // Left: the figure's left shoulder on +X, the right one on -X.
  EXPECT_GT(Named(read, "shoulder_ball_l")->world.x, 0.1f);
  EXPECT_LT(Named(read, "shoulder_ball_r")->world.x, -0.1f);
}

// Read back with tinygltf, the mannequin's glb is 1.8 m tall along +Y, standing on y = 0,
// with its toes towards +Z and its left hand on +X.
TEST_F(MannequinExport, GlbFacesZWithYUpAndIsAPersonsHeight) {
  std::string bytes, error, warning;
  ASSERT_TRUE(EncodeGlb(skeleton, &figure->description, &bytes, &error)) << error;
  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned int>(bytes.size())))
      << error;
  // Every vertex in the file's world, by node.
  std::map<std::string, std::vector<V3D>> points;
  std::function<void(int, const float*)> walk = [&](int index, const float* parent) {
    const tinygltf::Node& node = model.nodes[index];
    float local[16], world[16];
    for (int k = 0; k < 16; ++k) local[k] = static_cast<float>(node.matrix[k]);
    MatrixMultiply(parent, local, world);
    if (node.mesh >= 0) {
      for (const tinygltf::Primitive& primitive : model.meshes[node.mesh].primitives) {
        const tinygltf::Accessor& accessor = model.accessors[primitive.attributes.at("POSITION")];
        const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
        const float* p = reinterpret_cast<const float*>(model.buffers[view.buffer].data.data() +
                                                        view.byteOffset + accessor.byteOffset);
        for (size_t v = 0; v < accessor.count; ++v) {
          points[node.name].push_back(TransformPoint(world, {p[3 * v], p[3 * v + 1], p[3 * v + 2]}));
        }
      }
    }
    for (int child : node.children) walk(child, world);
  };
  float identity[16];
  MatrixIdentity(identity);
  ASSERT_EQ(model.scenes.size(), 1u);
  walk(model.scenes[0].nodes[0], identity);
  float low = INFINITY, high = -INFINITY;
  for (const auto& node : points) {
    for (V3D p : node.second) low = std::fmin(low, p.y), high = std::fmax(high, p.y);
  }
  EXPECT_NEAR(high - low, 1.8f, 0.018f);
  EXPECT_NEAR(low, 0.0f, 0.01f);
  // The foot (with its ankle ball) reaches much farther forward (+Z) than back.
  float back = INFINITY, ahead = -INFINITY, side = 0.0f;
  for (V3D p : points.at("ankle_ball_l")) {
    back = std::fmin(back, p.z), ahead = std::fmax(ahead, p.z);
    side += p.x / points.at("ankle_ball_l").size();
  }
  EXPECT_GT(ahead, 2.0f * -back);
  EXPECT_GT(ahead, 0.15f);
  EXPECT_GT(side, 0.05f);  // the left foot on +X
}
