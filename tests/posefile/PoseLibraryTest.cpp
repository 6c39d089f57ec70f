// The pose library: which names may become file names, the folder beside the figure, named
// poses saved, renamed, deleted and loaded back on the mannequin, and a folder holding files
// that are not whole poses, and a pose with its thumbnail saved both or neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "posefile/PoseLibrary.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/Png.h"
#include "support/FigureFiles.h"
#include "support/FileSizeLimit.h"
#include "support/FigureNodes.h"
#include "support/LoggedFigure.h"

namespace {
const std::string kMannequin = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";

// A folder of the test's own, removed with everything in it.
struct ScratchFolder {
  ScratchFolder() : path(folder.path + "/figure.poses") {}
  ~ScratchFolder() { std::filesystem::remove_all(path); }
  TempFolder folder;
  std::string path;
};

std::vector<std::string> Names(const PoseLibrary& library) {
  std::vector<std::string> names;
  for (const PoseLibraryEntry& entry : library.Entries()) names.push_back(entry.name);
  return names;
}

std::vector<float> PoseOf(XMLHierarchy* figure) {
  std::vector<float> pose;
  figure->AppendPose(&pose);
  return pose;
}

void Turn(XMLHierarchy* figure, const char* label, float x, float y, float z) {
  Branch* node = NodeLabelled(figure->root, label);
  ASSERT_NE(node, nullptr) << label;
  const float degrees[3] = {x, y, z};
  testing::internal::CaptureStdout();
  EXPECT_TRUE(figure->TurnStep(node, degrees));
  figure->EndTurn();
  testing::internal::GetCapturedStdout();
}
}  // namespace

TEST(PoseLibrary, NamesThatMayBecomeFileNames) {
  struct Row {
    std::string name;
    bool allowed;
  };
  const Row rows[] = {
      {"walking", true},
      {"Sitting on a box (45 cm), left hand up", true},
      {"größe-2_b", true},
      {"v1.2", true},
      {"", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {" lead", false},
      {"trail ", false},
      {"trail.", false},
      {"a/b", false},
      {"../up", false},
      {"a\\b", false},
      {"a:b", false},
      {"why?", false},
      {"tab\there", false},
      {"new\nline", false},
      {"quote\"d", false},
      {std::string(kMaxPoseNameBytes, 'a'), true},
      {std::string(kMaxPoseNameBytes + 1, 'a'), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PoseNameProblem(row.name).empty(), row.allowed) << PoseNameProblem(row.name);
  }
}

TEST(PoseLibrary, TheFolderIsNamedAfterTheFigureFile) {
  const std::pair<const char*, const char*> rows[] = {
      {"Karvel.xml", "Karvel.poses"},
      {"assets/mannequin/Karvel.xml", "assets/mannequin/Karvel.poses"},
      {"/home/u/robot.v2.xml", "/home/u/robot.v2.poses"},
      {"figures.d/arm", "figures.d/arm.poses"},
      {"arm.glb", "arm.poses"},
  };
  for (const auto& row : rows) EXPECT_EQ(PoseLibraryFolderBeside(row.first), row.second);
}

// Two poses saved, the first renamed and the second deleted; the renamed one loaded onto the
// figure in its rest pose gives the pose it was saved from, as one undo step.
TEST(PoseLibrary, SavedRenamedDeletedAndLoadedPosesComeBackEqual) {
  ScratchFolder scratch;
  LoggedFigure figure(kMannequin.c_str());
  ASSERT_NE(figure.root, nullptr);
  PoseLibrary library(scratch.path);
  library.Refresh();
  EXPECT_TRUE(library.Entries().empty()) << "a missing folder is an empty library";

  std::string error;
  Turn(&figure, "forearm_l", 0, -100, 0);
  Turn(&figure, "thigh_r", 0, -60, 10);
  const std::vector<float> bent = PoseOf(&figure);
  Thumbnail picture;
  picture.width = 4;
  picture.height = 3;
  for (int i = 0; i < 4 * 3 * 3; ++i) picture.rgb.push_back(static_cast<unsigned char>(i * 7));
  ASSERT_TRUE(library.Save("bent", FormatPose(figure.tool.Nodes()), &picture, &error)) << error;
  Turn(&figure, "head", 0, 0, 45);
  const std::vector<float> looking = PoseOf(&figure);
  ASSERT_NE(looking, bent);
  ASSERT_TRUE(library.Save("looking", FormatPose(figure.tool.Nodes()), nullptr, &error)) << error;
  EXPECT_EQ(Names(library), (std::vector<std::string>{"bent", "looking"}));

  ASSERT_TRUE(library.Rename("bent", "Bent elbow, right leg up", &error)) << error;
  ASSERT_TRUE(library.Delete("looking", &error)) << error;
  EXPECT_EQ(Names(library), (std::vector<std::string>{"Bent elbow, right leg up"}));
  const PoseLibraryEntry* entry = library.Find("bent elbow, right leg up");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->broken) << entry->problem;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_FALSE(entry->thumbnailPath.empty()) << "the thumbnail moves with its pose";
  ASSERT_TRUE(ReadPng(entry->thumbnailPath.c_str(), &width, &height, &rgb));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(rgb, picture.rgb);
  EXPECT_FALSE(std::filesystem::exists(scratch.path + "/bent.png"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path + "/looking.pose"));

  figure.ResetAll();
  const std::vector<float> rest = PoseOf(&figure);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure.LoadPose(entry->path));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(PoseOf(&figure), bent);
  EXPECT_TRUE(figure.Undo());
  EXPECT_EQ(PoseOf(&figure), rest) << "loading is one undo step";
}

TEST(PoseLibrary, NamesTakenOrNotAllowedChangeNothing) {
  ScratchFolder scratch;
  PoseLibrary library(scratch.path);
  const std::string pose = "karvel-pose 1\nend\n";
  std::string error;
  ASSERT_TRUE(library.Save("walk", pose, nullptr, &error)) << error;
  ASSERT_TRUE(library.Save("run", pose, nullptr, &error)) << error;
  struct Row {
    const char* what;
    bool ok;
  };
  const Row rows[] = {
      {"save Walk", library.Save("Walk", pose, nullptr, &error)},
      {"save ../walk2", library.Save("../walk2", pose, nullptr, &error)},
      {"rename run to WALK", library.Rename("run", "WALK", &error)},
      {"rename run to a/b", library.Rename("run", "a/b", &error)},
      {"rename jump", library.Rename("jump", "leap", &error)},
      {"delete jump", library.Delete("jump", &error)},
      {"delete ../figure", library.Delete("../figure", &error)},
  };
  for (const Row& row : rows) EXPECT_FALSE(row.ok) << row.what;
  EXPECT_EQ(Names(library), (std::vector<std::string>{"run", "walk"}));
  EXPECT_FALSE(std::filesystem::exists(scratch.folder.path + "/walk2.pose"));
  // Only the letters' case changes: the same pose under its new name.
  ASSERT_TRUE(library.Rename("run", "Run", &error)) << error;
  EXPECT_EQ(Names(library), (std::vector<std::string>{"Run", "walk"}));
}

// A folder with a good pose, a file that is not a pose, one cut off, one that names a missing
// number, one unreadable as a file (a folder), and files the library leaves alone.
TEST(PoseLibrary, BrokenFilesAreListedAsBrokenAndStopNoOther) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch.path);
  const std::string good = "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 a\nend\n";
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(scratch.path + "/" + name, std::ios::binary) << text;
  };
  write("good.pose", good);
  write("garbage.pose", "\x89PNG\r\n not a pose");
  write("cut.pose", good.substr(0, good.size() - 4));
  write("short.pose", "karvel-pose 1\nnode a 1 0 0\nend\n");
  std::filesystem::create_directory(scratch.path + "/folder.pose");
  write(".hidden.pose", good);
  write("notes.txt", "not listed");
  write("good.pose.Ab12Cd", good);
  PoseLibrary library(scratch.path);
  library.Refresh();
  EXPECT_EQ(Names(library),
            (std::vector<std::string>{"cut", "folder", "garbage", "good", "short"}));
  for (const PoseLibraryEntry& entry : library.Entries()) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.broken, entry.name != "good");
    EXPECT_EQ(entry.problem.empty(), !entry.broken) << entry.problem;
  }
  LoggedFigure figure(kMannequin.c_str());
  std::string error;
  ASSERT_TRUE(library.Save("standing", FormatPose(figure.tool.Nodes()), nullptr, &error)) << error;
  EXPECT_FALSE(library.Find("standing")->broken);
  ASSERT_TRUE(library.Delete("garbage", &error)) << "a broken pose can be deleted: " << error;
  EXPECT_EQ(library.Find("garbage"), nullptr);
}

// A named pose and its thumbnail are saved both or neither: a write that fails (here beyond a
// file-size limit, as on a full disk) leaves no file of the pair and names the file and why.
TEST(PoseLibrary, APoseAndItsThumbnailAreSavedBothOrNeither) {
  // 128 x 96 random pixels do not compress: some 37 kB of PNG. A 4 x 3 one is some 80 bytes.
  std::mt19937 random(5);
  Thumbnail large;
  large.width = 128;
  large.height = 96;
  large.rgb.resize(128 * 96 * 3);
  for (unsigned char& byte : large.rgb) byte = static_cast<unsigned char>(random());
  Thumbnail small;
  small.width = 4;
  small.height = 3;
  small.rgb.assign(4 * 3 * 3, 90);
  // A pose file of 16 kB: comment lines are part of the format.
  std::string longPose = "karvel-pose 1\n";
  while (longPose.size() < 16000) longPose += "# a comment that makes the pose file long\n";
  longPose += "end\n";
  struct Row {
    const char* name;
    const Thumbnail* thumbnail;
    const std::string& pose;
    rlim_t limit;             // 0 for none
    const char* failedEnding;  // the file the message names; null when the save succeeds
  };
  const std::string shortPose = "karvel-pose 1\nend\n";
  const Row rows[] = {
      {"both fit", &large, longPose, 0, nullptr},
      {"the thumbnail does not fit", &large, shortPose, 8192, ".png"},
      {"the pose does not fit after its thumbnail", &small, longPose, 8192, ".pose"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchFolder scratch;
    PoseLibrary library(scratch.path);
    std::string error;
    bool saved = false;
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (row.limit > 0) limit.reset(new FileSizeLimit(row.limit));
      saved = library.Save("arms up", row.pose, row.thumbnail, &error);
    }
    const std::string pose = scratch.path + "/arms up.pose";
    const std::string picture = scratch.path + "/arms up.png";
    if (!row.failedEnding) {
      EXPECT_TRUE(saved) << error;
      std::ifstream in(pose, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), row.pose);
      int width = 0, height = 0;
      std::vector<unsigned char> rgb;
      ASSERT_TRUE(ReadPng(picture.c_str(), &width, &height, &rgb));
      EXPECT_EQ(rgb, row.thumbnail->rgb);
      continue;
    }
    EXPECT_FALSE(saved);
    const std::string failed = scratch.path + "/arms up" + row.failedEnding;
    EXPECT_EQ(error,
              "\"" + failed + "\": can't write: File too large; nothing of the pose was left");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path)) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "nothing of the pair is left";
    library.Refresh();
    EXPECT_TRUE(library.Entries().empty());
  }
}
