// The mannequin's bundled pose library, as shipped: every pose the issue of the library asks
// for is there with its thumbnail, names body parts only, and applied to the mannequin keeps
// within the joint limits and brings no two parts into collision; the sitting pose sits on a
// 45 cm box.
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

TEST_P(BundledPoses, SittingSitsOnABoxOf45Centimetres) {
  if (GetParam() != "Karvel.xml") GTEST_SKIP() << "the box is the adult's";
  const PoseLibraryEntry* entry = library.Find("sitting on a box");
  ASSERT_NE(entry, nullptr);
  Load(*entry);
  // Figure units are 10 cm: the thighs' underside 45 cm above the soles, within a centimetre.
  EXPECT_NEAR(SeatHeight(figure), 4.5f, 0.1f);
}

// The files are what tools/make_poses writes from the table: a change of the table without
// writing the library again shows here.
TEST_P(BundledPoses, TheGeneratorWritesTheCommittedFiles) {
  if (GetParam() != "Karvel.xml") GTEST_SKIP() << "one library for every type, made on the adult";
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
