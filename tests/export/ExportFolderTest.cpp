// The folder an export is built in: hidden and marked as partial while its files are written,
// put in place under the first free name, removed with what it holds when the export fails;
// and the export size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export/ExportFolder.h"
#include "export/ExportSize.h"
#include "support/FigureFiles.h"

namespace {
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The name an export folder takes once committed: its temporary name without the marks.
std::string FinalName(const ExportFolder& folder) {
  const std::string name = folder.Partial().substr(folder.Partial().rfind('/') + 1);
  return name.substr(1, name.size() - kPartialNameBytes);
}

struct Scratch {
  ~Scratch() { std::filesystem::remove_all(folder.path + "/exports"); }
  TempFolder folder;
  std::string parent = folder.path + "/exports";
};
}  // namespace

TEST(ExportFolder, FilesAreWrittenHiddenThenPutInPlace) {
  Scratch scratch;
  ExportFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Begin(scratch.parent, "Karvel", &error)) << error;
  const std::string hidden = folder.Partial().substr(folder.Partial().rfind('/') + 1);
  EXPECT_EQ(hidden.rfind(".Karvel-", 0), 0u) << hidden;
  EXPECT_EQ(hidden.substr(hidden.size() - 8), ".partial") << hidden;
  std::ofstream(folder.Partial() + "/view.png") << "picture";
  EXPECT_EQ(NamesIn(scratch.parent), std::vector<std::string>{hidden});
  const std::string name = FinalName(folder);
  std::string made;
  ASSERT_TRUE(folder.Commit(&made, &error)) << error;
  EXPECT_EQ(made, scratch.parent + "/" + name);
  EXPECT_EQ(NamesIn(scratch.parent), std::vector<std::string>{name});
  EXPECT_EQ(NamesIn(made), std::vector<std::string>{"view.png"});
}

// Another export of the same second took the name meanwhile, as an empty folder or with files:
// neither is replaced, the export takes "-2".
TEST(ExportFolder, ANameTakenMeanwhileIsNotReplaced) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "an empty folder" : "a folder with a file");
    Scratch scratch;
    ExportFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Begin(scratch.parent, "Karvel", &error)) << error;
    std::ofstream(folder.Partial() + "/pose.json") << "{}";
    const std::string taken = scratch.parent + "/" + FinalName(folder);
    ASSERT_EQ(mkdir(taken.c_str(), 0777), 0);
    if (!empty) std::ofstream(taken + "/theirs.txt") << "theirs";
    std::string made;
    ASSERT_TRUE(folder.Commit(&made, &error)) << error;
    EXPECT_EQ(made, taken + "-2");
    EXPECT_EQ(NamesIn(made), std::vector<std::string>{"pose.json"});
    EXPECT_EQ(NamesIn(taken), empty ? std::vector<std::string>{}
                                    : std::vector<std::string>{"theirs.txt"});
  }
}

// An export that is not committed goes with its files and the folders made for it; a parent
// that was there before stays.
TEST(ExportFolder, WhatIsNotCommittedIsRemoved) {
  Scratch scratch;
  ASSERT_EQ(mkdir(scratch.parent.c_str(), 0777), 0);
  {
    ExportFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Begin(scratch.parent + "/new/deeper", "Karvel", &error)) << error;
    std::ofstream(folder.Partial() + "/view.png") << "picture";
    std::ofstream(folder.Partial() + "/depth.png") << "cut";
  }
  EXPECT_EQ(NamesIn(scratch.parent), std::vector<std::string>{});
  ExportFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Begin(scratch.parent, "Karvel", &error)) << error;
  std::ofstream(folder.Partial() + "/view.png") << "picture";
  EXPECT_TRUE(folder.Discard(&error)) << error;
  EXPECT_EQ(NamesIn(scratch.parent), std::vector<std::string>{});
}

TEST(ExportSize, OneLimitOnEachSide) {
  struct Row {
    int width, height, largestSide;
    std::string problem;
  };
  const Row rows[] = {
      {1, 1, kMaxExportSide, ""},
      {kMaxExportSide, kMaxExportSide, kMaxExportSide, ""},
      {kMaxExportSide + 1, 1, kMaxExportSide,
       "the export size 8193 x 1 is beyond the limit of 8192 pixels on a side"},
      {1024, 4097, 4096, "the export size 1024 x 4097 is beyond the limit of 4096 pixels on a side"},
      {0, 768, kMaxExportSide, "the export size 0 x 768 has no pixels"},
      {640, -1, kMaxExportSide, "the export size 640 x -1 has no pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
    EXPECT_EQ(ExportSizeProblem(row.width, row.height, row.largestSide), row.problem);
  }
}
