// glTF characters opened as figures: the rigged arm split into its joints, plain node trees,
// the triangles no joint holds, and broken files through the real binary's --info.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/FigureMeshes.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "support/RunCommand.h"
#include "view/Matrix.h"
#include "tools/lib/GltfArm.h"
#include "tools/lib/GltfBuilder.h"

namespace {
const std::string kArmPath = std::string(KARVEL_SOURCE_DIR) + "/assets/arm/arm.glb";
constexpr float kPivotTolerance = 1e-5f;

const Model* AsModel(const Branch* node) {
  return node && node->kind == Branch::kModel ? static_cast<const Model*>(node) : nullptr;
}

// The mesh's corners where they are drawn: stored positions under the mesh's matrix.
std::vector<V3D> Positions(const DynamicMesh* mesh) {
  std::vector<V3D> out;
  for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
    out.push_back(TransformPoint(mesh->matrix, mesh->vertices[i].position));
  }
  return out;
}

float LowestZ(const DynamicMesh* mesh) {
  float lowest = 1e30f;
  for (const V3D& p : Positions(mesh)) lowest = std::fmin(lowest, p.z);
  return lowest;
}

V3D PivotOf(const Branch* node) {
  const Model* part = static_cast<const Model*>(node);
  return {part->mesh->matrix[12], part->mesh->matrix[13], part->mesh->matrix[14]};
}

// One triangle in the file's frame at height y, facing +Z.
void AddTriangleAt(std::vector<float>* positions, float y) {
  positions->insert(positions->end(), {0.0f, y, 0.0f, 0.1f, y, 0.0f, 0.0f, y + 0.1f, 0.0f});
}

// shoulder ── elbow ── wrist, one part per joint, each at the joint's bind position (the file's
// elbow node is bent; the inverse bind matrices hold the straight arm).
TEST(GltfFigure, ArmOpensAsOnePartPerJointAtTheBindPositions) {
  LoggedFigure figure(kArmPath.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  const Branch* node = figure.root;
  for (int j = 0; j < kArmJoints; ++j) {
    SCOPED_TRACE(kArmJointNames[j]);
    const Model* part = AsModel(node);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->name, kArmJointNames[j]);
    ExpectNear(PivotOf(part), {0.0f, 0.0f, kArmJointHeights[j]}, kPivotTolerance);
    EXPECT_EQ(const_cast<Model*>(part)->Children().Count(), j + 1 < kArmJoints ? 1 : 0);
    node = part->FirstChild();
  }
}

// Each ring row is 24 triangles; a cap is 12. The rows that blend two joints split in half:
// the triangle with two corners on the lower ring follows the lower joint. So the shoulder
// has 3.5 rows and the bottom cap, the elbow 5 rows, the wrist 2.5 rows and the top cap.
TEST(GltfFigure, ArmTrianglesFollowTheirDominantJoint) {
  LoggedFigure figure(kArmPath.c_str());
  ASSERT_NE(figure.root, nullptr);
  const Model* shoulder = AsModel(figure.root);
  const Model* elbow = AsModel(shoulder->FirstChild());
  ASSERT_NE(elbow, nullptr);
  const Model* wrist = AsModel(elbow->FirstChild());
  ASSERT_NE(wrist, nullptr);
  EXPECT_EQ(shoulder->mesh->triangleCount, 96u);
  EXPECT_EQ(elbow->mesh->triangleCount, 120u);
  EXPECT_EQ(wrist->mesh->triangleCount, 72u);
  // No triangle of a part reaches past the band where its joint blends with the next.
  for (const V3D& p : Positions(shoulder->mesh)) EXPECT_LE(p.z, 0.32f + kPivotTolerance);
  for (const V3D& p : Positions(elbow->mesh)) {
    EXPECT_GE(p.z, 0.28f - kPivotTolerance);
    EXPECT_LE(p.z, 0.57f + kPivotTolerance);
  }
  for (const V3D& p : Positions(wrist->mesh)) EXPECT_GE(p.z, 0.53f - kPivotTolerance);
}

TEST(GltfFigure, PosingTheForearmMovesOnlyItsTriangles) {
  LoggedFigure figure(kArmPath.c_str());
  ASSERT_NE(figure.root, nullptr);
  Branch* elbow = figure.root->FirstChild();
  ASSERT_NE(elbow, nullptr);
  const Model* shoulder = AsModel(figure.root);
  const Model* forearm = AsModel(elbow);
  const Model* wrist = AsModel(elbow->FirstChild());
  const std::vector<V3D> shoulderBefore = Positions(shoulder->mesh);
  const std::vector<V3D> forearmBefore = Positions(forearm->mesh);
  const std::vector<V3D> wristBefore = Positions(wrist->mesh);

  TurnAboutPivot(elbow, kAxisX, 0.6f);
  figure.root->UpdateMatrices();

  const std::vector<V3D> shoulderAfter = Positions(shoulder->mesh);
  ASSERT_EQ(shoulderAfter.size(), shoulderBefore.size());
  for (size_t i = 0; i < shoulderBefore.size(); ++i) {
    EXPECT_EQ(shoulderAfter[i].x, shoulderBefore[i].x);
    EXPECT_EQ(shoulderAfter[i].y, shoulderBefore[i].y);
    EXPECT_EQ(shoulderAfter[i].z, shoulderBefore[i].z);
  }
  // The forearm turned about the elbow: its top ring swung off the arm's line, and the
  // wrist went with it.
  EXPECT_NE(Positions(forearm->mesh)[0].y, forearmBefore[0].y);
  EXPECT_GT(std::fabs(Positions(wrist->mesh).back().y - wristBefore.back().y), 0.1f);
}

// root (no mesh) ── body (mesh) ── neck (no mesh) ── head (mesh); a second top node lamp.
// Parts keep the tree without the nodes that carry nothing, pivots at the node origins.
TEST(GltfFigure, PlainNodesBecomePartsAtTheirOrigins) {
  GltfBuilder builder;
  std::vector<float> positions;
  AddTriangleAt(&positions, 1.0f);
  const int triangle = builder.AddFloats(positions, TINYGLTF_TYPE_VEC3, true);
  const int mesh = builder.AddMesh("tri", {{"POSITION", triangle}}, -1);
  const int top = builder.AddNode("root", {0.0, 0.0, 2.0});
  const int body = builder.AddNode("body", {0.0, 1.0, 0.0});
  const int neck = builder.AddNode("neck", {0.0, 0.5, 0.0});
  const int head = builder.AddNode("head", {0.0, 0.25, 0.0});
  builder.AddChild(top, body);
  builder.AddChild(body, neck);
  builder.AddChild(neck, head);
  builder.model.nodes[static_cast<size_t>(body)].mesh = mesh;
  builder.model.nodes[static_cast<size_t>(head)].mesh = mesh;
  builder.SetRoots({top});
  TempFolder folder;
  const std::string path = folder.Write("plain.gltf", builder.Gltf());

  LoggedFigure figure(path.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  const Model* bodyPart = AsModel(figure.root);
  ASSERT_NE(bodyPart, nullptr);
  EXPECT_STREQ(bodyPart->name, "body");
  // The file's (x, y, z) is the figure's (z, x, y): Y up, +Z front towards the first view.
  ExpectNear(PivotOf(bodyPart), {2.0f, 0.0f, 1.0f}, kPivotTolerance);
  const Model* headPart = AsModel(bodyPart->FirstChild());
  ASSERT_NE(headPart, nullptr);
  EXPECT_STREQ(headPart->name, "head");
  ExpectNear(PivotOf(headPart), {2.0f, 0.0f, 1.75f}, kPivotTolerance);
  // The head's triangle sits where its node puts it.
  EXPECT_NEAR(LowestZ(headPart->mesh), 2.75f, kPivotTolerance);
}

// hip (joint, nothing weighted to it) ── leg (joint); the skinned mesh's own node "skin".
// One triangle weighted to the leg, one with all weights zero: that one stays with the mesh.
TEST(GltfFigure, TrianglesNoJointHoldsStayWithTheMeshNode) {
  GltfBuilder builder;
  std::vector<float> positions;
  AddTriangleAt(&positions, 0.5f);
  AddTriangleAt(&positions, 1.5f);
  const int hip = builder.AddNode("hip");
  const int leg = builder.AddNode("leg", {0.0, 1.0, 0.0});
  builder.AddChild(hip, leg);
  const std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                          1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
  const int skin = builder.AddSkin({hip, leg}, inverseBind);
  const std::vector<uint16_t> joints(24, 1);
  std::vector<float> weights(24, 0.0f);
  weights[0] = weights[4] = weights[8] = 1.0f;  // the first triangle's corners
  const int mesh = builder.AddMesh(
      "body", {{"POSITION", builder.AddFloats(positions, TINYGLTF_TYPE_VEC3, true)},
               {"JOINTS_0", builder.AddJoints(joints)},
               {"WEIGHTS_0", builder.AddFloats(weights, TINYGLTF_TYPE_VEC4)}},
      -1);
  const int skinned = builder.AddNode("skin");
  builder.model.nodes[static_cast<size_t>(skinned)].mesh = mesh;
  builder.model.nodes[static_cast<size_t>(skinned)].skin = skin;
  builder.SetRoots({hip, skinned});
  TempFolder folder;
  const std::string path = folder.Write("zero.glb", builder.Glb());

  LoggedFigure figure(path.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  // Two separate pieces hang from a root of their own.
  ASSERT_NE(figure.root, nullptr);
  ASSERT_EQ(figure.root->Children().Count(), 2);
  const Model* hipPart = AsModel(figure.root->FirstChild());
  ASSERT_NE(hipPart, nullptr);
  EXPECT_STREQ(hipPart->name, "hip");
  EXPECT_EQ(hipPart->mesh->triangleCount, 0u);
  EXPECT_FALSE(hipPart->collision);
  const Model* legPart = AsModel(hipPart->FirstChild());
  ASSERT_NE(legPart, nullptr);
  EXPECT_EQ(legPart->mesh->triangleCount, 1u);
  ExpectNear(PivotOf(legPart), {0.0f, 0.0f, 1.0f}, kPivotTolerance);
  const Model* meshPart = AsModel(figure.root->Children().last->value);
  ASSERT_NE(meshPart, nullptr);
  EXPECT_STREQ(meshPart->name, "skin");
  EXPECT_EQ(meshPart->mesh->triangleCount, 1u);
  EXPECT_NEAR(LowestZ(meshPart->mesh), 1.5f, kPivotTolerance);
}

// a ── b, two boxes 2 wide in a row along x from the origin, b pointing on away from a: written
// once as a figure file with its OBJ file and once as a glTF file, each in its own frame. Both
// readers describe the same figure, and --info prints the same tree for both.
TEST(GltfFigure, DescribesWhatTheFigureFileOfTheSameFigureDescribes) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("a", {0, 0, 0}, {2, 2, 2});
  obj.Box("b", {4, 0, 0}, {6, 2, 2});
  folder.Write("parts.obj", obj.text);
  const std::string xml = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"a\"><model name=\"b\"><direction x=\"-1\"/>"
      "</model></model></root>\n");
  // glTF's (x, y, z) is the figure's (z, x, y); each node's mesh lies about its origin.
  GltfBuilder builder;
  std::vector<float> positions;
  for (const Corners& triangle : BoxTriangles({-1, -1, -1}, {1, 1, 1})) {
    for (const Vertex& corner : triangle) {
      positions.insert(positions.end(), {corner.position.y, corner.position.z, corner.position.x});
    }
  }
  const int box = builder.AddMesh(
      "box", {{"POSITION", builder.AddFloats(positions, TINYGLTF_TYPE_VEC3, true)}}, -1);
  const int a = builder.AddNode("a", {1, 1, 1});
  const int b = builder.AddNode("b", {0, 0, 4});
  builder.model.nodes[static_cast<size_t>(a)].mesh = box;
  builder.model.nodes[static_cast<size_t>(b)].mesh = box;
  builder.AddChild(a, b);
  builder.SetRoots({a});
  const std::string gltf = folder.Write("figure.gltf", builder.Gltf());

  LoggedFigure fromXml(xml.c_str());
  LoggedFigure fromGltf(gltf.c_str());
  EXPECT_FALSE(fromXml.ErrorLogged());
  EXPECT_FALSE(fromGltf.ErrorLogged());
  const std::string tree =
      "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
      "  model b pivot 5 1 1 direction -1 0 0 length 1 vertices 24 triangles 12 collision yes\n";
  EXPECT_EQ(DescribeFigure(fromXml.description), tree);
  EXPECT_EQ(DescribeFigure(fromGltf.description), tree);
  ASSERT_EQ(fromXml.description.nodes.size(), fromGltf.description.nodes.size());
  for (size_t i = 0; i < fromXml.description.nodes.size(); ++i) {
    SCOPED_TRACE(i);
    const NodeDescription& x = fromXml.description.nodes[i];
    const NodeDescription& g = fromGltf.description.nodes[i];
    EXPECT_EQ(x.parent, g.parent);
    EXPECT_EQ(x.restPivot, g.restPivot);
    EXPECT_EQ(x.restDirection, g.restDirection);
    EXPECT_EQ(x.restLength, g.restLength);
  }
}

struct InfoResult {
  std::string out;
  int status = -1;
};

InfoResult RunInfo(const std::string& path) {
  InfoResult result;
  result.status = RunCommand("env -u DISPLAY -u SDL_VIDEODRIVER '" + std::string(KARVEL_BINARY) +
                                 "' --info '" + path + "' 2>&1",
                             &result.out);
  return result;
}

TEST(GltfFigure, InfoPrintsTheArmTree) {
  const InfoResult run = RunInfo(kArmPath);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string tree =
      "model shoulder pivot 0 0 0 direction 0 0 -1 length 0.3 vertices 73 triangles 96 "
      "collision no\n"
      "  model elbow pivot 0 0 0.3 direction 0 0 -1 length 0.25 vertices 84 triangles 120 "
      "collision no\n"
      "    model wrist pivot 0 0 0.55 direction 0 0 -1 length 0.05 vertices 61 triangles 72 "
      "collision no\n";
  EXPECT_NE(run.out.find(tree), std::string::npos) << run.out;
}

// Each broken file logs the line that says why and --info exits 1; none crashes.
TEST(GltfFigure, BrokenFilesGiveTheirLineAndExit1) {
  std::string arm;
  {
    std::ifstream file(kArmPath, std::ios::binary);
    arm.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(arm.size(), 100u);
  // The arm with its buffer in a file that is not there.
  std::string external = BuildGltfArm().Gltf();
  const size_t uri = external.find("data:application/octet-stream;base64,");
  ASSERT_NE(uri, std::string::npos);
  external.replace(uri, external.find('"', uri) - uri, "missing.bin");
  // The arm's mesh said to be Draco data, which its first buffer view does not hold.
  GltfBuilder draco = BuildGltfArm();
  draco.model.extensionsUsed = {"KHR_draco_mesh_compression"};
  draco.model.extensionsRequired = {"KHR_draco_mesh_compression"};
  draco.model.meshes[0].primitives[0].extensions["KHR_draco_mesh_compression"] =
      tinygltf::Value(tinygltf::Value::Object{
          {"bufferView", tinygltf::Value(0)},
          {"attributes", tinygltf::Value(tinygltf::Value::Object{{"POSITION", tinygltf::Value(0)}})}});
  GltfBuilder unknown = BuildGltfArm();
  unknown.model.extensionsUsed = {"EXT_from_the_future"};
  unknown.model.extensionsRequired = {"EXT_from_the_future"};
  // Joint numbers as signed bytes, which glTF does not allow (found by fuzzing).
  GltfBuilder signedJoints = BuildGltfArm();
  for (tinygltf::Accessor& accessor : signedJoints.model.accessors) {
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      accessor.componentType = TINYGLTF_COMPONENT_TYPE_BYTE;
    }
  }
  struct Row {
    const char* name;
    const char* file;
    std::string bytes;
    const char* line;
    bool empty = true;  // nothing of the figure is left
  };
  const Row rows[] = {
      {"truncated binary", "cut.glb", arm.substr(0, arm.size() / 2), "Error: glTF file not read: "},
      {"bad JSON", "bad.gltf", "{\"asset\": {\"version\": \"2.0\"", "Error: glTF file not read: "},
      {"not glTF at all", "text.glb", "hello", "Error: glTF file not read: "},
      {"empty file", "empty.gltf", "", "Error: glTF file not read: "},
      {"missing buffer", "missing.gltf", external, "missing.bin"},
#ifdef KARVEL_HAVE_DRACO
      // The joints stay, without their triangles.
      {"compressed", "draco.gltf", draco.Gltf(),
       "Error: primitive 0 of glTF mesh \"arm\" is compressed with KHR_draco_mesh_compression "
       "and holds data that does not decode: Not a Draco file., skipped!", false},
#else
      {"compressed", "draco.gltf", draco.Gltf(),
       "draco.gltf\": the glTF file uses the extension KHR_draco_mesh_compression, which this "
       "build of Karvel does not read!"},
#endif
      {"unknown extension required", "future.gltf", unknown.Gltf(),
       "Error: the glTF file requires the extension EXT_from_the_future, which is not read!"},
      {"nothing to show", "nothing.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"scenes\": [{\"nodes\": []}], \"scene\": 0}",
       "Error: the glTF file has no mesh to show, the figure is empty!"},
      {"no such file", "absent.glb", "", "absent.glb\" not read: can't open: No such file or directory!"},
      {"signed joint numbers", "signed.glb", signedJoints.Glb(),
       "Error: primitive 0 of glTF mesh \"arm\" has a JOINTS_0 that has a signed component "
       "type, skipped!", false},
  };
  TempFolder folder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = std::string(row.name) == "no such file"
                                 ? folder.path + "/" + row.file
                                 : folder.Write(row.file, row.bytes);
    const InfoResult run = RunInfo(path);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(row.line), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("empty figure") != std::string::npos, row.empty) << run.out;
  }
}

// Debian's assimp-testmodels ships glTF samples: SimpleSkin, two joints whose inverse bind
// matrices put both at (0.5, 1, 0), and files broken on purpose.
const std::string kSamples = "/usr/share/assimp/models/glTF2/";

TEST(GltfFigure, OpensDebiansRiggedSample) {
  const std::string path = kSamples + "simple_skin/simple_skin.gltf";
  ASSERT_TRUE(std::ifstream(path).good()) << path << ": run scripts/bootstrap.sh --test";
  LoggedFigure figure(path.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  const Model* first = AsModel(figure.root);
  ASSERT_NE(first, nullptr);
  const Model* second = AsModel(first->FirstChild());
  ASSERT_NE(second, nullptr);
  ExpectNear(PivotOf(first), {0.0f, 0.5f, 1.0f}, kPivotTolerance);
  ExpectNear(PivotOf(second), {0.0f, 0.5f, 1.0f}, kPivotTolerance);
  // Its eight triangles: the lower four follow the first joint, the upper four the second.
  EXPECT_EQ(first->mesh->triangleCount, 4u);
  EXPECT_EQ(second->mesh->triangleCount, 4u);
  EXPECT_LT(LowestZ(first->mesh), LowestZ(second->mesh));
  // Both joints at one place: the second has no way to point, and --check says so (without
  // the figure file's remedy).
  EXPECT_EQ(CheckFigureTree(figure.description, false),
            std::vector<std::string>{"Warning: part \"node 2\" has no children and no direction: "
                                     "its end cannot be dragged"});
}

TEST(GltfFigure, DebiansBrokenSamplesGiveTheirLine) {
  struct Row {
    const char* file;
    int status;
    const char* line;  // in the output, or empty
  };
  const Row rows[] = {
      {"IndexOutOfRange/AllIndicesOutOfRange.gltf", 1,
       "Error: 12 glTF triangles name vertices that do not exist, skipped!"},
      {"RecursiveNodes/RecursiveNodes.gltf", 1,
       "Error: glTF node 0 appears twice in the tree, kept at its first place!"},
      {"MissingBin/BoxTextured.gltf", 1, "BoxTextured0.bin"},
#ifdef KARVEL_HAVE_DRACO
      // Not broken, but compressed: it opens (GltfCompression compares it with its plain twin).
      {"draco/2CylinderEngine.gltf", 0, "Setup hierarchy...\n"},
#else
      {"draco/2CylinderEngine.gltf", 1,
       "2CylinderEngine.gltf\": the glTF file uses the extension KHR_draco_mesh_compression, "
       "which this build of Karvel does not read!\nSetup hierarchy..."},
#endif
      {"wrongTypes/badArray.gltf", 1, "Error: the glTF file has no mesh to show"},
      // Every triangle has an infinite corner: the part is left without a mesh, and so out of
      // the collision test, where it would hold every point.
      {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", 0,
       "glTF: 12 triangles without area or with corners not finite are left out\n"
       "Setup hierarchy...\n"
       "creating line list for \"nodes_1\"...\n"
       "model nodes_1 pivot 0 0 0 direction 0 0 0 length 0 vertices 0 triangles 0 collision no\n"},
      {"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", 1,
       "requires the extension KHR_technique_webgl, which is not read!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const InfoResult run = RunInfo(kSamples + row.file);
    EXPECT_EQ(run.status, row.status) << run.out;
    EXPECT_NE(run.out.find(row.line), std::string::npos) << run.out;
  }
}

// The committed arm is what its generator writes today.
TEST(GltfFigure, CommittedArmMatchesItsGenerator) {
  std::ifstream file(kArmPath, std::ios::binary);
  const std::string committed((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, BuildGltfArm().Glb()) << "run scripts/make_gltf_arm.sh";
}
}  // namespace
