// Karvel's own glb reopened: the same figure (names, rest pose, parts and their collision
// flags, limits, end axes, key points, unit), facing the same way, so that a bundled pose
// gives the same world matrices; and notes that do not hold together leave the file to be read
// as any other glTF file, with a line saying so.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "export/FigureSkeleton.h"
#include "export/GlbWriter.h"
#include "figure/Branch.h"
#include "import/GltfFigure.h"
#include "model/FigureDescription.h"
#include "posefile/PoseLibrary.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LogCollector.h"
#include "support/LoggedFigure.h"

namespace {
constexpr float kRoundTrip = 1e-5f;

std::string MannequinFile(const char* name) {
  return std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/" + name;
}

std::string Glb(XMLHierarchy& figure, bool withNotes = true) {
  std::string bytes, error;
  const std::vector<SkeletonJoint> joints = CollectSkeleton(figure.root, figure.tool);
  EXPECT_TRUE(EncodeGlb(joints, withNotes ? &figure.description : nullptr, &bytes, &error)) << error;
  return bytes;
}

// Both figures' nodes, part by part, limit by limit and key point by key point.
void ExpectSameFigure(XMLHierarchy& original, XMLHierarchy& reopened) {
  const FigureDescription& a = original.description;
  const FigureDescription& b = reopened.description;
  EXPECT_EQ(b.metresPerUnit, a.metresPerUnit);
  ASSERT_EQ(b.nodes.size(), a.nodes.size());
  const std::vector<SkeletonJoint> left = CollectSkeleton(original.root, original.tool);
  const std::vector<SkeletonJoint> right = CollectSkeleton(reopened.root, reopened.tool);
  ASSERT_EQ(left.size(), right.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    const NodeDescription& n = a.nodes[i];
    const NodeDescription& m = b.nodes[i];
    SCOPED_TRACE(n.parts.front().name);
    EXPECT_EQ(right[i].name, left[i].name);
    EXPECT_EQ(right[i].parent, left[i].parent);
    ExpectMatrixNear(right[i].rest, left[i].rest, kRoundTrip);
    EXPECT_EQ(m.kind, n.kind);
    EXPECT_EQ(m.parent, n.parent);
    ASSERT_EQ(m.parts.size(), n.parts.size());
    for (size_t p = 0; p < n.parts.size(); ++p) {
      EXPECT_EQ(m.parts[p].name, n.parts[p].name);
      EXPECT_EQ(m.parts[p].collision, n.parts[p].collision) << n.parts[p].name;
    }
    EXPECT_EQ(m.hasLimits, n.hasLimits);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(m.limits.limited[k], n.limits.limited[k]);
      EXPECT_EQ(m.limits.min[k], n.limits.min[k]);
      EXPECT_EQ(m.limits.max[k], n.limits.max[k]);
    }
    ExpectNear(m.restPivot, n.restPivot, kRoundTrip);
    ExpectNear(m.restDirection, n.restDirection, kRoundTrip);
    EXPECT_NEAR(m.restLength, n.restLength, kRoundTrip);
  }
  ASSERT_EQ(b.keypoints.size(), a.keypoints.size());
  for (size_t i = 0; i < a.keypoints.size(); ++i) {
    SCOPED_TRACE(a.keypoints[i].name);
    EXPECT_EQ(b.keypoints[i].name, a.keypoints[i].name);
    EXPECT_EQ(b.keypoints[i].node, a.keypoints[i].node);
    ExpectNear(b.keypoints[i].position, a.keypoints[i].position, kRoundTrip);
  }
}

class KarvelGlb : public testing::Test {
 protected:
  void SetUp() override {
    original = new LoggedFigure(MannequinFile("Karvel.xml").c_str());
    ASSERT_NE(original->root, nullptr);
    ASSERT_FALSE(original->ErrorLogged());
  }
  void TearDown() override {
    delete reopened;
    delete original;
  }

  void Reopen(const std::string& bytes) {
    const std::string path = folder.Write("Karvel.glb", bytes);
    reopened = new LoggedFigure(path.c_str());
    ASSERT_NE(reopened->root, nullptr);
    ASSERT_FALSE(reopened->ErrorLogged());
  }

  static bool LoadQuietly(XMLHierarchy& figure, const std::string& pose) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool loaded = figure.LoadPose(pose);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    figure.root->UpdateMatrices();
    return loaded;
  }

  TempFolder folder;
  LoggedFigure* original = nullptr;
  LoggedFigure* reopened = nullptr;
};
}  // namespace

TEST_F(KarvelGlb, ReopensAsTheSameFigure) {
  Reopen(Glb(*original));
  ExpectSameFigure(*original, *reopened);
}

// Exported in a pose, the file still knows the rest pose: the figure reopens resting as the
// original rests.
TEST_F(KarvelGlb, APosedExportReopensWithTheRestPoseInThePose) {
  ASSERT_TRUE(LoadQuietly(*original, MannequinFile("Karvel.poses/contrapposto.pose")));
  Reopen(Glb(*original));
  ExpectSameFigure(*original, *reopened);
  // It shows the pose it was saved in, one undo step from rest.
  reopened->root->UpdateMatrices();
  const std::vector<SkeletonJoint> a = CollectSkeleton(original->root, original->tool);
  std::vector<SkeletonJoint> b = CollectSkeleton(reopened->root, reopened->tool);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].name);
    ExpectMatrixNear(b[i].posed, a[i].posed, kRoundTrip);
  }
  ASSERT_TRUE(reopened->Undo());
  reopened->root->UpdateMatrices();
  b = CollectSkeleton(reopened->root, reopened->tool);
  for (size_t i = 0; i < a.size(); ++i) ExpectMatrixNear(b[i].posed, b[i].rest, kRoundTrip);
}

// Saved at rest, it opens at rest with nothing to undo.
TEST_F(KarvelGlb, ARestExportOpensWithNothingToUndo) {
  Reopen(Glb(*original));
  EXPECT_FALSE(reopened->Undo());
}

// Every bundled pose puts the reopened figure's nodes where it puts the original's.
TEST_F(KarvelGlb, BundledPosesGiveTheSameWorldMatrices) {
  Reopen(Glb(*original));
  PoseLibrary library(MannequinFile("Karvel.poses"));
  library.Refresh();
  ASSERT_GT(library.Entries().size(), 5u);
  for (const PoseLibraryEntry& entry : library.Entries()) {
    SCOPED_TRACE(entry.name);
    original->ResetAll();
    reopened->ResetAll();
    ASSERT_TRUE(LoadQuietly(*original, entry.path));
    ASSERT_TRUE(LoadQuietly(*reopened, entry.path));
    const std::vector<SkeletonJoint> a = CollectSkeleton(original->root, original->tool);
    const std::vector<SkeletonJoint> b = CollectSkeleton(reopened->root, reopened->tool);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].name);
      ExpectMatrixNear(b[i].posed, a[i].posed, kRoundTrip);
    }
  }
}

// Without its notes the file is read as any glTF character: it faces the same way as the
// original (glTF's +Z front becomes the first view's), and its parts turn about the pivots.
TEST_F(KarvelGlb, WithoutNotesTheFigureStillFacesTheSameWay) {
  // Without a description the file is written in the figure's own numbers.
  Reopen(Glb(*original, false));
  const std::vector<SkeletonJoint> a = CollectSkeleton(original->root, original->tool);
  const std::vector<SkeletonJoint> b = CollectSkeleton(reopened->root, reopened->tool);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].name);
    EXPECT_EQ(b[i].name, a[i].name);
    ExpectNear(V3D{b[i].rest[12], b[i].rest[13], b[i].rest[14]},
               V3D{a[i].rest[12], a[i].rest[13], a[i].rest[14]}, 1e-4f);
  }
}

namespace {
// body (a ball and a trunk) ── arm, a figure with every kind of note: a group whose centre
// member takes no part in collisions, limits, an end axis and key points.
std::string SmallFigure(TempFolder& folder) {
  ObjBuilder obj;
  obj.Box("ball", {-0.2f, -0.2f, 0.8f}, {0.2f, 0.2f, 1.2f});
  obj.Box("trunk", {-0.5f, -0.3f, 0.0f}, {0.5f, 0.3f, 0.8f});
  obj.Box("arm", {-0.1f, 0.3f, 0.7f}, {0.1f, 1.3f, 0.9f});
  folder.Write("small.obj", obj.text);
  return folder.Write(
      "small.xml",
      "<root source=\"small.obj\" unit=\"0.5\"><group><groupmember name=\"ball\" center=\"1\" "
      "collision=\"false\"/><groupmember name=\"trunk\"/><keypoint name=\"neck\" x=\"0\" "
      "y=\"1.1\" z=\"0\"/><model name=\"arm\"><direction z=\"1\"/><limits x=\"-10 20\" "
      "z=\"0 0\"/><keypoint name=\"wrist_l\" x=\"0\" y=\"0.8\" z=\"-1.2\"/></model></group>"
      "</root>\n");
}

// The file's JSON model with f applied to it, written again.
std::string Tampered(const std::string& bytes, const std::function<void(tinygltf::Model&)>& f) {
  tinygltf::TinyGLTF gltf;
  tinygltf::Model model;
  std::string error, warning;
  EXPECT_TRUE(gltf.LoadBinaryFromMemory(&model, &error, &warning,
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size())))
      << error;
  f(model);
  std::ostringstream out;
  EXPECT_TRUE(gltf.WriteGltfSceneToStream(&model, out, false, true));
  return out.str();
}

tinygltf::Value::Object& NodeNotes(tinygltf::Model& model, size_t node) {
  return model.nodes[node].extras.Get<tinygltf::Value::Object>()["karvel"].Get<tinygltf::Value::Object>();
}
}  // namespace

TEST(KarvelGlbNotes, ASmallFigureKeepsEveryNote) {
  TempFolder folder;
  LoggedFigure original(SmallFigure(folder).c_str());
  ASSERT_FALSE(original.ErrorLogged());
  ASSERT_TRUE(original.description.nodes[1].hasLimits);
  LoggedFigure reopened(folder.Write("small.glb", Glb(original)).c_str());
  ASSERT_FALSE(reopened.ErrorLogged());
  ExpectSameFigure(original, reopened);
}

TEST(KarvelGlbNotes, NotesThatDoNotHoldTogetherAreNotRead) {
  using tinygltf::Value;
  struct Row {
    const char* name;
    std::function<void(tinygltf::Model&)> tamper;
    const char* reason;
  };
  const Row rows[] = {
      {"a rest matrix of 15 numbers",
       [](tinygltf::Model& m) { NodeNotes(m, 1)["rest"].Get<Value::Array>().pop_back(); },
       "node \"arm\" has no rest matrix of 16 numbers"},
      {"a part's primitive beyond the mesh",
       [](tinygltf::Model& m) {
         NodeNotes(m, 0)["parts"].Get<Value::Array>()[1].Get<Value::Object>()["primitive"] = Value(7);
       },
       "node \"ball\" has parts that cannot be read"},
      {"two parts of one name",
       [](tinygltf::Model& m) {
         NodeNotes(m, 1)["parts"].Get<Value::Array>()[0].Get<Value::Object>()["name"] =
             Value(std::string("Trunk"));
       },
       "node \"arm\" has parts that cannot be read"},
      {"a limit that leaves out the rest pose",
       [](tinygltf::Model& m) {
         NodeNotes(m, 1)["limits"] = Value(Value::Object{
             {"x", Value(Value::Array{Value(5.0), Value(20.0)})}});
       },
       "node \"arm\" has limits that cannot be read"},
      {"a unit of nothing",
       [](tinygltf::Model& m) {
         m.scenes[0].extras.Get<Value::Object>()["karvel"].Get<Value::Object>()["unit"] = Value(0.0);
       },
       "the figure's unit is not a positive number"},
      {"a kind of its own",
       [](tinygltf::Model& m) { NodeNotes(m, 0)["kind"] = Value(std::string("bone")); },
       "node \"ball\" is neither a model nor a group"},
      {"a node the notes do not name",
       [](tinygltf::Model& m) { m.nodes[1].extras = Value(); },
       "node \"arm\" has no notes"},
  };
  TempFolder folder;
  LoggedFigure original(SmallFigure(folder).c_str());
  const std::string bytes = Glb(original);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string tampered = Tampered(bytes, row.tamper);
    FigureDescription description;
    LogCollector log;
    ReadGltfFigureFromMemory(reinterpret_cast<const unsigned char*>(tampered.data()),
                             tampered.size(), folder.path + "/", &description, &log);
    const std::string wanted = std::string("glTF: the figure's notes in the file are not read (") +
                               row.reason + "): it is read as any glTF file";
    EXPECT_NE(std::find(log.Lines().begin(), log.Lines().end(), wanted), log.Lines().end())
        << wanted << "\n" << (log.Lines().empty() ? "" : log.Lines().back());
    // Read as any glTF file: one part per node, all three meshes there.
    ASSERT_EQ(description.nodes.size(), 2u);
    EXPECT_EQ(description.nodes[0].parts.size(), 1u);
    EXPECT_EQ(description.metresPerUnit, 1.0f);
  }
}
