// The mannequin's bundled pose library, as shipped: every pose the issue of the library asks
// for is there with its thumbnail, names body parts only, and applied to the mannequin keeps
// within the joint limits and brings no two parts into collision, turning every part of each
// body type as the generator's table does; on the adult the sitting pose sits on a 45 cm box.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Collision.h"
#include "ik/JointLimits.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "posefile/PoseLibrary.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/Png.h"
#include "support/LoggedFigure.h"
#include "support/MannequinBodyTypes.h"
#include "tools/lib/MannequinPoses.h"

namespace {
class BundledPoses : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    figure = new LoggedFigure((MannequinFolder() + GetParam()).c_str());
    ASSERT_NE(figure->root, nullptr);
    library = PoseLibrary(figure->tool.LibraryFolder());
    library.Refresh();
  }
  void TearDown() override { delete figure; }
  // The entry's pose applied to the mannequin from its rest pose.
  void Load(const PoseLibraryEntry& entry) {
    figure->ResetAll();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool loaded = figure->LoadPose(entry.path);
    testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << said;
  }
  XMLHierarchy* figure = nullptr;
  PoseLibrary library;
};

// Every body type of the mannequin: the same nodes, limits and presets in other proportions.
KARVEL_EVERY_BODY_TYPE(BundledPoses);

// The library is written from the adult, so its files hold the adult's offsets, and the
// 45 cm box is the adult's seat: the other types sit on seats of their own proportions.
// These rows hold for the adult only; what every type must get from the files is in
// TheCommittedFilesTurnEveryPartAsTheTableDoes.
class AdultBundledPoses : public BundledPoses {};
INSTANTIATE_TEST_SUITE_P(Adult, AdultBundledPoses, testing::Values(std::string("Karvel.xml")),
                         BodyTypeOfParam);

// Every node's local matrix, in the tree's order.
std::vector<float> LocalMatrices(XMLHierarchy* figure) {
  std::vector<float> locals;
  for (Branch* node : figure->tool.Nodes()) locals.insert(locals.end(), node->local, node->local + 16);
  return locals;
}
}  // namespace

TEST_P(BundledPoses, EveryPoseIsThereWithItsThumbnail) {
  for (const char* name : {"standing", "contrapposto", "walking", "running", "sitting on a box",
                           "kneeling", "reaching up", "crouching", "lying", "throwing"}) {
    SCOPED_TRACE(name);
    const PoseLibraryEntry* entry = library.Find(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->broken) << entry->problem;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_FALSE(entry->thumbnailPath.empty());
    EXPECT_TRUE(ReadPng(entry->thumbnailPath.c_str(), &width, &height, &rgb));
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 96);
  }
}

TEST_P(BundledPoses, EachNamesBodyPartsOnlyAndMovesThem) {
  std::set<std::string> body;
  for (const std::string& part : MannequinBodyParts()) {
    Branch* node = BodyPart(figure, part);
    ASSERT_NE(node, nullptr) << part;
    body.insert(LowerAscii(NodeName(node)));
  }
  for (const PoseLibraryEntry& entry : library.Entries()) {
    SCOPED_TRACE(entry.name);
    std::string text, error;
    std::vector<PoseEntry> nodes;
    ASSERT_TRUE(ReadTextFile(entry.path, &text, &error)) << error;
    ASSERT_TRUE(ParsePose(text, &nodes, &error)) << error;
    for (const PoseEntry& node : nodes) {
      EXPECT_TRUE(body.count(LowerAscii(node.name.c_str()))) << node.name;
    }
    std::vector<float> rest, posed;
    figure->ResetAll();
    figure->AppendPose(&rest);
    Load(entry);
    figure->AppendPose(&posed);
    if (entry.name != "standing") {
      EXPECT_NE(posed, rest) << "a pose that changes nothing";
    }
  }
}

TEST_P(BundledPoses, EachKeepsWithinTheLimitsAndFreeOfCollisions) {
  ASSERT_FALSE(library.Entries().empty());
  for (const PoseLibraryEntry& entry : library.Entries()) {
    SCOPED_TRACE(entry.name);
    Load(entry);
    for (const auto& limited : figure->tool.limits) {
      const float* rest = figure->tool.RestLocal(limited.first);
      ASSERT_NE(rest, nullptr);
      float clamped[16];
      EXPECT_FALSE(ClampToLimits(limited.first->local, rest, limited.second, clamped))
          << PartLabel(limited.first) << " beyond its limits";
    }
    for (const CollisionPair& pair :
         FindCollisionPairs(figure->root, figure->root, {}, PairScope::kAll, false)) {
      ADD_FAILURE() << NameOf(pair.owner) << " is inside " << NameOf(pair.volume);
    }
  }
}

TEST_P(AdultBundledPoses, SittingSitsOnABoxOf45Centimetres) {
  const PoseLibraryEntry* entry = library.Find("sitting on a box");
  ASSERT_NE(entry, nullptr);
  Load(*entry);
  // Figure units are 10 cm: the thighs' underside 45 cm above the soles, within a centimetre.
  EXPECT_NEAR(SeatHeight(figure), 4.5f, 0.1f);
}

// The files are what tools/make_poses writes from the table: a change of the table without
// writing the library again shows here.
TEST_P(AdultBundledPoses, TheGeneratorWritesTheCommittedFiles) {
  for (const BodyPose& pose : MannequinPoses()) {
    SCOPED_TRACE(pose.name);
    std::string error, committed;
    ASSERT_TRUE(ApplyBodyPose(figure, pose, &error)) << error;
    const PoseLibraryEntry* entry = library.Find(pose.name);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(ReadTextFile(entry->path, &committed, &error)) << error;
    EXPECT_EQ(BodyPoseText(figure), committed);
  }
}

// On every type, a committed file loads as the table applied to that type: each part takes
// the file's turn and keeps its own offset. Only the root's translation may differ: the
// loader scales the adult's by the type's size, the generator puts the soles on the floor.
TEST_P(BundledPoses, TheCommittedFilesTurnEveryPartAsTheTableDoes) {
  constexpr float kTolerance = 1e-5f;
  for (const BodyPose& pose : MannequinPoses()) {
    SCOPED_TRACE(pose.name);
    std::string error;
    ASSERT_TRUE(ApplyBodyPose(figure, pose, &error)) << error;
    const std::vector<float> applied = LocalMatrices(figure);
    const PoseLibraryEntry* entry = library.Find(pose.name);
    ASSERT_NE(entry, nullptr);
    Load(*entry);
    const std::vector<float> loaded = LocalMatrices(figure);
    ASSERT_EQ(loaded.size(), applied.size());
    const std::vector<Branch*> nodes = figure->tool.Nodes();
    for (size_t i = 0; i < applied.size(); ++i) {
      const size_t element = i % 16;
      if (nodes[i / 16] == figure->root && element >= 12 && element < 15) continue;
      EXPECT_NEAR(loaded[i], applied[i], kTolerance)
          << PartLabel(nodes[i / 16]) << " element " << element;
    }
  }
}
