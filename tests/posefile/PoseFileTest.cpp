// Pose files: the text round trip, write-reset-read on the mannequin, files that are refused
// without changing anything, the atomic write and the path beside the figure file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "platform/AtomicFile.h"
#include "posefile/PoseFile.h"
#include "posing/Posing.h"
#include "support/LoggedFigure.h"
#include "support/PosingHelpers.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/FileSizeLimit.h"
#include "view/Matrix.h"

namespace {


std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class MannequinPoseFile : public testing::Test {
 protected:
  void SetUp() override {
    figure = new LoggedFigure(
        (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
    ASSERT_NE(figure->root, nullptr);
    path = folder.path + "/pose.pose";
  }
  void TearDown() override {
    delete figure;
    std::remove(path.c_str());
  }
  Branch* Node(const char* name) { return FindNodeByName(figure->tool.Nodes(), name); }
  void Pose() {
    TurnAboutPivot(Node("shoulder_ball_l"), {1, 0.2f, 0}, 0.4f);
    TurnAboutPivot(Node("elbow_ball_r"), {0.3f, 1, 0.5f}, -0.9f);
    TurnAboutPivot(Node("hip_ball_l"), kAxisY, 0.25f);
    TurnAboutPivot(Node("pelvis"), kAxisZ, 0.1f);
  }
  TempFolder folder;
  XMLHierarchy* figure = nullptr;
  std::string path;
};

TEST_F(MannequinPoseFile, WriteResetReadGivesTheSamePose) {
  Pose();
  const auto posed = LocalsOf(*figure);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pose written to \"" + path + "\"\n");
  figure->ResetAll();
  ASSERT_NE(LocalsOf(*figure), posed);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pose read from \"" + path + "\"\n");
  const auto read = LocalsOf(*figure);
  ASSERT_EQ(read.size(), posed.size());
  for (size_t i = 0; i < read.size(); ++i) {
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(read[i][k], posed[i][k], 1e-6f) << i << " " << k;
  }
  // The shortest round-trip numbers even give the same bits.
  EXPECT_EQ(read, posed);
  // One line per node, named by its first part, between the header and the end line.
  const std::string text = Read(path);
  EXPECT_EQ(text.compare(0, 14, "karvel-pose 1\n"), 0);
  EXPECT_NE(text.find(" elbow_ball_l\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "end\n");
  // Reading is one step.
  ASSERT_TRUE(figure->Undo());
  for (Branch* node : figure->tool.Nodes()) {
    EXPECT_EQ(std::memcmp(node->local, figure->tool.RestLocal(node), sizeof node->local), 0);
  }
}

TEST_F(MannequinPoseFile, PinsAndTheRootsTranslationAreWrittenAsVersion2AndReadBack) {
  figure->root->local[12] += 1.5f;  // the figure moved, as a root drag with IK does
  figure->root->dirty = true;
  figure->root->UpdateMatrices();
  Branch* feet[] = {Node("ankle_ball_l"), Node("ankle_ball_r")};
  for (Branch* foot : feet) ASSERT_TRUE(figure->tool.pins.Toggle(foot));
  const auto posed = LocalsOf(*figure);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(path));
  testing::internal::GetCapturedStdout();
  const std::string text = Read(path);
  EXPECT_EQ(text.compare(0, 14, "karvel-pose 2\n"), 0);
  EXPECT_NE(text.find("\npin "), std::string::npos);
  EXPECT_NE(text.find(" ankle_ball_r\nend\n"), std::string::npos);

  figure->tool.ClearPins();
  figure->ResetAll();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(path));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(LocalsOf(*figure), posed);
  ASSERT_EQ(figure->tool.pins.All().size(), 2u);
  for (int side = 0; side < 2; ++side) {
    const Pin& pin = figure->tool.pins.All()[side];
    EXPECT_EQ(pin.node, feet[side]);
    EXPECT_EQ(std::memcmp(pin.world, feet[side]->GetMatrix(), sizeof pin.world), 0);
  }
  // A pose without pins stays version 1, which older programs read; it clears the pins.
  figure->tool.ClearPins();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(path));
  figure->tool.pins.Toggle(feet[0]);
  ASSERT_TRUE(figure->LoadPose(path));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Read(path).compare(0, 14, "karvel-pose 1\n"), 0);
  EXPECT_TRUE(figure->tool.pins.Empty());
}

TEST_F(MannequinPoseFile, PartsTheFileDoesNotNameKeepTheirPose) {
  Pose();
  const auto posed = LocalsOf(*figure);
  std::ofstream(path) << "karvel-pose 1\n# the left hand only\n"
                         "node 0 1 0 0 -1 0 0 0 0 0 1 0 0 0.711756 -2.65626 1 wrist_ball_l\n"
                         "end\n";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(path));
  testing::internal::GetCapturedStdout();
  const auto read = LocalsOf(*figure);
  size_t changed = 0;
  for (size_t i = 0; i < read.size(); ++i) {
    if (read[i] != posed[i]) {
      ++changed;
      EXPECT_EQ(figure->tool.Nodes()[i], Node("wrist_ball_l"));
    }
  }
  EXPECT_EQ(changed, 1u);
}

TEST_F(MannequinPoseFile, BrokenFilesAreRefusedAndChangeNothing) {
  Pose();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(path));
  testing::internal::GetCapturedStdout();
  const std::string good = Read(path);
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const std::string firstNode = good.substr(0, good.find('\n', good.find("node")) + 1);
  const Case cases[] = {
      {"unknown node", Replace(good, " wrist_ball_l\n", " tail\n"), "the figure has no node \"tail\""},
      {"cut off in a line", good.substr(0, good.size() / 2), "16 numbers expected"},
      {"cut off after a line", firstNode, "it is cut off"},
      {"not a number", Replace(good, "node 1 ", "node nan "), "is not finite"},
      {"infinite", Replace(good, " 1 pelvis", " inf pelvis"), "number 16 is not finite"},
      {"too large for a float", Replace(good, "node 1 ", "node 1e39 "), "number 1 is not finite"},
      {"no header", good.substr(good.find('\n') + 1), "not a pose file"},
      {"a newer version", Replace(good, "karvel-pose 1", "karvel-pose 3"), "version 3 is newer"},
      {"a pin of no node", Replace(good, "end\n", "pin 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 tail\nend\n"),
       "the figure has no node \"tail\" to pin"},
      {"a pin without its numbers", Replace(good, "end\n", "pin 1 0 0 ankle_ball_l\nend\n"),
       "16 numbers expected after \"pin\""},
      {"empty", "", "the file is empty"},
      {"a scaled matrix", Replace(good, "node 1 ", "node 2 "), "not a rotation with a translation"},
      {"named twice", Replace(good, "end\n", firstNode.substr(14) + "end\n"), "named twice"},
      {"after the end", good + "node 1\n", "text after the \"end\" line"},
      {"an unknown line", Replace(good, "end\n", "camera 1 2 3\nend\n"), "\"node\", \"pin\" or \"end\" line"},
      {"no name", Replace(good, " 1 pelvis\n", " 1\n"), "name is missing"},
      // Each matrix finite and rigid, but the abdomen's world translation is 6e38.
      {"products beyond a float's range",
       "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 3e38 0 0 1 pelvis\n"
       "node 1 0 0 0 0 1 0 0 0 0 1 0 3e38 0 0 1 waist_ball\nend\n",
       "the pose puts \"waist_ball\" out of range: its world matrix would not be finite"},
  };
  const auto posed = LocalsOf(*figure);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.text;
    }
    const size_t steps = figure->tool.history.UndoSteps();
    ErrorBoxCapture boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(figure->LoadPose(path));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error.rfind("Karvel: pose file \"" + path + "\" not read: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(c.reason), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(LocalsOf(*figure), posed);
    EXPECT_EQ(figure->tool.history.UndoSteps(), steps);
  }
  // A file that is not there, a FIFO without a writer (it must not block) and a device are
  // reported the same way.
  const std::string fifo = folder.path + "/fifo.pose";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, const char*> others[] = {
      {folder.path + "/missing.pose", "can't open"},
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
  };
  for (const auto& [other, reason] : others) {
    SCOPED_TRACE(other);
    ErrorBoxCapture boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(figure->LoadPose(other));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(reason), std::string::npos);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(LocalsOf(*figure), posed);
  }
  std::remove(fifo.c_str());
}

TEST(PoseFile, TextRoundTripKeepsNamesAndEveryBit) {
  Model a, b, c;
  a.Set("pelvis", nullptr);
  b.Set("left upper arm", nullptr);  // a name with spaces
  c.Set("7", nullptr);               // a name that looks like a number
  // A turn about an odd axis, with odd translations and a negative zero.
  float turn[16];
  PosingRotation(Normalize(V3D{0.3f, -0.7f, 0.2f}), std::cos(1.234f), std::sin(1.234f), turn);
  MatrixCopy(turn, b.local);
  b.local[12] = 1e-30f;
  b.local[13] = -123456.789f;
  b.local[14] = -0.0f;
  c.local[12] = 0.1f;
  const std::vector<Branch*> nodes = {&a, &b, &c};
  std::vector<PoseEntry> entries;
  std::string error;
  ASSERT_TRUE(ParsePose(FormatPose(nodes), &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(entries[i].name.c_str(), NodeName(nodes[i]));
    for (int k = 0; k < 16; ++k) {
      // -0 is written as 0: the same pose.
      EXPECT_EQ(entries[i].local[k], nodes[i]->local[k]) << i << " " << k;
    }
  }
  // Numbers below a float's range read as the nearest float.
  ASSERT_TRUE(ParsePose("karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 1e-50 0 -1e-400 1 a\nend\n",
                        &entries, &error))
      << error;
  EXPECT_EQ(entries[0].local[12], 0.0f);
  EXPECT_EQ(entries[0].local[14], 0.0f);
  // A "-0" in a file reads as the 0 it is written back as, bit for bit.
  ASSERT_TRUE(ParsePose("karvel-pose 1\nnode 1 -0 0 0 0 1 0 0 0 0 1 0 -0.0 0 0 1 a\nend\n",
                        &entries, &error))
      << error;
  EXPECT_FALSE(std::signbit(entries[0].local[1]));
  EXPECT_FALSE(std::signbit(entries[0].local[12]));
  // Windows line ends and blank lines read as well.
  ASSERT_TRUE(ParsePose("karvel-pose 1\r\n\r\nnode 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 pelvis\r\nend\r\n",
                        &entries, &error))
      << error;
  EXPECT_EQ(entries[0].name, "pelvis");
}

TEST(PoseFile, AFailingWriteLeavesTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Write("figure.pose", "old pose\n");
  const std::string text(64 * 1024, 'x');
  // A file size limit makes the write itself fail, as a full disk would.
  std::string error;
  bool written;
  {
    FileSizeLimit limit(4096);
    written = WriteFileAtomically(path, text, &error);
  }
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("can't write"), std::string::npos) << error;
  EXPECT_EQ(Read(path), "old pose\n");
  // The temporary file is gone too.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"figure.pose"});
  // Without the limit the new text replaces the old.
  ASSERT_TRUE(WriteFileAtomically(path, text, &error)) << error;
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"figure.pose"});
  // A folder that does not exist: nothing is written, the reason is given.
  EXPECT_FALSE(WriteFileAtomically(folder.path + "/none/figure.pose", text, &error));
  EXPECT_NE(error.find("can't create"), std::string::npos) << error;
}

TEST(PoseFile, LongNamesAreWrittenWheneverTheyFit) {
  TempFolder folder;
  const std::string text = "karvel-pose 1\nend\n";
  // 255 bytes is the longest name on the usual file systems.
  for (size_t length : {244u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 5, 'p') + ".pose";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(folder.path + "/" + name, text, &error)) << error;
    EXPECT_EQ(Read(folder.path + "/" + name), text);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    std::remove((folder.path + "/" + name).c_str());
  }
  // Named temporaries (where unnamed files are missing) are cut to fit, by whole characters.
  struct Case {
    std::string path;
    std::string temporary;
  };
  const Case cases[] = {
      {"a/Karvel.pose", "a/Karvel.pose.XXXXXX"},
      {"x.pose", "x.pose.XXXXXX"},
      {"d/" + std::string(20, 'n'), "d/" + std::string(13, 'n') + ".XXXXXX"},
      // "\xC3\xA9" is one character: a cut at 13 bytes would split it.
      {std::string(12, 'n') + "\xC3\xA9nnnn", std::string(12, 'n') + ".XXXXXX"},
  };
  for (const Case& c : cases) EXPECT_EQ(TemporaryNameBeside(c.path, 20), c.temporary) << c.path;
}

TEST(PoseFile, SaveReportsAFailedWrite) {
  TempFolder folder;
  std::string figurePath = folder.Write("figure.xml", "<root/>");
  LoggedFigure figure(figurePath.c_str());
  ErrorBoxCapture boxes;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(figure.SavePose(folder.path + "/none/figure.pose"));
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("Karvel: pose file"), std::string::npos) << error;
  EXPECT_NE(error.find("not written"), std::string::npos) << error;
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(PoseFile, PathBesideTheFigureFile) {
  struct Case {
    const char* figure;
    const char* pose;
  };
  const Case cases[] = {
      {"Karvel.xml", "Karvel.pose"},
      {"assets/mannequin/Karvel.xml", "assets/mannequin/Karvel.pose"},
      {"figure", "figure.pose"},
      {"a.d/figure", "a.d/figure.pose"},
      {"/x/.hidden", "/x/.hidden.pose"},
      {"x/y.tar.xml", "x/y.tar.pose"},
  };
  for (const Case& c : cases) EXPECT_EQ(PosePathBeside(c.figure), c.pose) << c.figure;
}

}  // namespace

// Joints take only their turn from a file; their offsets are the figure's own, and the root's
// translation follows the size the file's offsets give (a pose of the same nodes on a figure
// twice as big puts the root twice as high).
TEST_F(MannequinPoseFile, JointsKeepTheirOffsetsAndTheRootScalesWithTheFilesSize) {
  Pose();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(path));
  testing::internal::GetCapturedStdout();
  const auto posed = LocalsOf(*figure);
  std::vector<PoseEntry> entries;
  std::string error;
  ASSERT_TRUE(ParsePose(Read(path), &entries, &error)) << error;
  // The same pose, written by the figure made twice as big.
  for (PoseEntry& entry : entries)
    for (int i = 12; i < 15; ++i) entry.local[i] *= 2.0f;
  std::string text = "karvel-pose 1\n";
  for (const PoseEntry& entry : entries) {
    text += "node";
    for (float value : entry.local) text += " " + std::to_string(value);
    text += " " + entry.name + "\n";
  }
  text += "end\n";
  std::ofstream(path, std::ios::trunc) << text;
  figure->ResetAll();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(path));
  testing::internal::GetCapturedStdout();
  const auto read = LocalsOf(*figure);
  for (size_t i = 0; i < read.size(); ++i) {
    Branch* node = figure->tool.Nodes()[i];
    SCOPED_TRACE(NodeName(node) ? NodeName(node) : "?");
    // std::to_string keeps six decimals.
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(read[i][k], posed[i][k], 1e-5f);
    for (int k = 12; k < 15; ++k) {
      if (node == figure->root) {
        EXPECT_NEAR(read[i][k], posed[i][k], 1e-4f);
      } else {
        EXPECT_EQ(read[i][k], figure->tool.RestLocal(node)[k]);
      }
    }
  }
}
