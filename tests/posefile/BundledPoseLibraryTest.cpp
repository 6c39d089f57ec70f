// A library of the user's own poses with the bundled ones beside them: both listed in one
// order, the bundled ones read-only, an own pose of a bundled name in its place, and the
// bundled folder never written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/RegularFile.h"
#include "posefile/PoseLibrary.h"
#include "posing/PoseFiles.h"
#include "support/FigureFiles.h"

namespace {
const char* const kPose = "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 pelvis\nend\n";

// bundled/ holds "standing" and "Walking"; own/ is made by the first save, parents too.
struct Libraries {
  Libraries() : bundled(temp.path + "/bundled"), own(temp.path + "/data/poses/own") {
    mkdir(bundled.c_str(), 0700);
    std::ofstream(bundled + "/standing.pose") << kPose;
    std::ofstream(bundled + "/Walking.pose") << kPose;
  }
  ~Libraries() {
    std::filesystem::remove_all(bundled);
    std::filesystem::remove_all(temp.path + "/data");
  }
  // name, then "b" for a bundled entry.
  static std::vector<std::string> Listed(const PoseLibrary& library) {
    std::vector<std::string> listed;
    for (const PoseLibraryEntry& entry : library.Entries()) {
      listed.push_back(entry.name + (entry.bundled ? " b" : ""));
    }
    return listed;
  }
  std::vector<std::string> BundledFiles() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(bundled)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder temp;
  std::string bundled;
  std::string own;
};
}  // namespace

TEST(BundledPoseLibrary, ListsOwnAndBundledPosesTogether) {
  Libraries libraries;
  PoseLibrary library(libraries.own, libraries.bundled);
  library.Refresh();
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"standing b", "Walking b"}));
  std::string error;
  ASSERT_TRUE(library.Save("reach", kPose, nullptr, &error)) << error;
  EXPECT_TRUE(IsRegularFile(libraries.own + "/reach.pose"));
  EXPECT_EQ(Libraries::Listed(library),
            (std::vector<std::string>{"reach", "standing b", "Walking b"}));
  EXPECT_EQ(library.Find("REACH")->path, libraries.own + "/reach.pose");
  EXPECT_EQ(library.Find("walking")->path, libraries.bundled + "/Walking.pose");
  EXPECT_EQ(libraries.BundledFiles(), (std::vector<std::string>{"Walking.pose", "standing.pose"}));
}

TEST(BundledPoseLibrary, BundledPosesCannotBeRenamedOrDeleted) {
  Libraries libraries;
  PoseLibrary library(libraries.own, libraries.bundled);
  library.Refresh();
  std::string error;
  EXPECT_FALSE(library.Rename("standing", "upright", &error));
  EXPECT_EQ(error, "\"standing\" is a bundled pose and cannot be renamed");
  EXPECT_FALSE(library.Delete("Walking", &error));
  EXPECT_EQ(error, "\"Walking\" is a bundled pose and cannot be deleted");
  EXPECT_EQ(libraries.BundledFiles(), (std::vector<std::string>{"Walking.pose", "standing.pose"}));
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"standing b", "Walking b"}));
}

TEST(BundledPoseLibrary, SavingUnderABundledNameMakesAnOwnCopyInItsPlace) {
  Libraries libraries;
  PoseLibrary library(libraries.own, libraries.bundled);
  std::string error;
  ASSERT_TRUE(library.Save("Standing", kPose, nullptr, &error)) << error;
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"Standing", "Walking b"}));
  // A second own pose of that name is refused as in any library.
  EXPECT_FALSE(library.Save("standing", kPose, nullptr, &error));
  EXPECT_EQ(error, "a pose named \"standing\" is already in the library");
  // The own copy may go; the bundled one shows again.
  ASSERT_TRUE(library.Delete("Standing", &error)) << error;
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"standing b", "Walking b"}));
  // An own pose renamed to a bundled name takes its place too.
  ASSERT_TRUE(library.Save("mine", kPose, nullptr, &error)) << error;
  ASSERT_TRUE(library.Rename("mine", "walking", &error)) << error;
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"standing b", "walking"}));
  EXPECT_EQ(libraries.BundledFiles(), (std::vector<std::string>{"Walking.pose", "standing.pose"}));
}

TEST(BundledPoseLibrary, WithoutAnOwnFolderSavingSaysWhy) {
  Libraries libraries;
  PoseLibrary library("", libraries.bundled);
  library.Refresh();
  EXPECT_EQ(Libraries::Listed(library), (std::vector<std::string>{"standing b", "Walking b"}));
  std::string error;
  EXPECT_FALSE(library.Save("reach", kPose, nullptr, &error));
  EXPECT_EQ(error, "there is no folder for your own poses (neither XDG_DATA_HOME nor HOME is set)");
  EXPECT_EQ(libraries.BundledFiles(), (std::vector<std::string>{"Walking.pose", "standing.pose"}));
}

TEST(BundledPoseLibrary, OnlyBundledFiguresGetTheUsersFolder) {
  Libraries libraries;
  mkdir((libraries.temp.path + "/mine").c_str(), 0700);
  const std::string user = libraries.temp.path + "/data";
  // A figure in the bundled folder: own poses under the user's folder, the bundled beside.
  const PoseLibrary bundled = LibraryOfFigure(libraries.bundled + "/Karvel.xml",
                                              libraries.bundled + "/Karvel.poses",
                                              libraries.bundled, user);
  EXPECT_EQ(bundled.Folder(), user + "/poses/Karvel.poses");
  EXPECT_EQ(bundled.BundledFolder(), libraries.bundled + "/Karvel.poses");
  // The user's own figure keeps its library beside it, alone.
  const PoseLibrary own = LibraryOfFigure(libraries.temp.path + "/mine/arm.xml",
                                          libraries.temp.path + "/mine/arm.poses",
                                          libraries.bundled, user);
  EXPECT_EQ(own.Folder(), libraries.temp.path + "/mine/arm.poses");
  EXPECT_EQ(own.BundledFolder(), "");
  std::filesystem::remove_all(libraries.temp.path + "/mine");
}
