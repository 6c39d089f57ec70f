// The user's data folder from the environment, which figures are bundled, and where the
// user's own poses of a bundled figure go.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/UserDataFolder.h"
#include "support/FigureFiles.h"
#include "support/ScopedEnv.h"

namespace {
// bundled/ holds a figure folder; outside/ and bundled2/ are beside it.
//   root ── bundled ── mannequin ── Karvel.xml
//        ├─ bundled2 ── other.xml
//        └─ outside ── mine.xml
struct Folders {
  // Parents come before children, since mkdir makes one level at a time. Only folders are made:
  // the .xml files in the drawing never exist on disk, so the checks below work on paths to
  // missing files.
  Folders() {
    for (const char* folder : {"/bundled", "/bundled/mannequin", "/bundled2", "/outside"}) {
      mkdir((temp.path + folder).c_str(), 0700);
    }
  }
  // Removes each tree with its contents. This body runs before the member temp is destroyed, so
  // temp.path is still valid here.
  ~Folders() {
    for (const char* folder : {"/bundled", "/bundled2", "/outside"}) {
      std::filesystem::remove_all(temp.path + folder);
    }
  }
  TempFolder temp;
  // Joins as plain text and resolves nothing, so a ".." in a row reaches the tested function
  // unchanged.
  std::string Path(const std::string& below) const { return temp.path + "/" + below; }
};
}  // namespace

TEST(UserDataFolder, ComesFromXdgDataHomeElseHome) {
  struct Row {
    const char* name;
    const char* xdg;
    const char* home;
    std::string folder;
  };
  const Row rows[] = {
      {"absolute XDG_DATA_HOME", "/data/x", "/home/u", "/data/x/karvel"},
      {"relative XDG_DATA_HOME is ignored", "data/x", "/home/u", "/home/u/.local/share/karvel"},
      {"empty XDG_DATA_HOME", "", "/home/u", "/home/u/.local/share/karvel"},
      {"no XDG_DATA_HOME", nullptr, "/home/u", "/home/u/.local/share/karvel"},
      {"neither", nullptr, nullptr, ""},
      {"empty HOME", nullptr, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both variables are set for each row, so the environment the tests are started from cannot
    // decide the result.
    ScopedEnv xdg("XDG_DATA_HOME", row.xdg);
    ScopedEnv home("HOME", row.home);
    EXPECT_EQ(UserDataFolder(), row.folder);
  }
}

TEST(UserDataFolder, TellsBundledFiguresFromOthers) {
  Folders folders;
  struct Row {
    std::string figure;
    bool bundled;
  };
  // The text of the path is not enough: "outside/../bundled/mannequin" ends up inside although it
  // starts elsewhere, while "bundled/mannequin/../../outside" starts inside, climbs two levels to
  // the root and ends up outside.
  const Row rows[] = {
      {folders.Path("bundled/mannequin/Karvel.xml"), true},
      {folders.Path("bundled/top.xml"), true},
      {folders.Path("outside/../bundled/mannequin/Karvel.xml"), true},
      {folders.Path("bundled/mannequin/../../outside/mine.xml"), false},
      {folders.Path("outside/mine.xml"), false},
      // A folder whose name only begins like the bundled one's is not inside it.
      {folders.Path("bundled2/other.xml"), false},
      {folders.Path("missing/x.xml"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.figure);
    EXPECT_EQ(IsBundledFigure(row.figure, folders.Path("bundled")), row.bundled);
  }
  // With an empty bundled folder no figure counts as bundled, not even one that did above.
  EXPECT_FALSE(IsBundledFigure(folders.Path("bundled/top.xml"), ""));
}

TEST(UserDataFolder, OwnPosesKeepTheLibrarysPlaceBelowTheBundledFolder) {
  Folders folders;
  const std::string bundled = folders.Path("bundled");
  struct Row {
    std::string library;
    std::string user;
    std::string own;
  };
  // The part below the bundled folder is kept and put under the user's "/poses":
  // "mannequin/Karvel.poses" with "/u" gives "/u/poses/mannequin/Karvel.poses". A library outside
  // the bundled folder, or an empty user folder, gives an empty string.
  const Row rows[] = {
      {bundled + "/mannequin/Karvel.poses", "/u", "/u/poses/mannequin/Karvel.poses"},
      {bundled + "/top.poses", "/u", "/u/poses/top.poses"},
      {bundled + "/mannequin/../mannequin/Karvel.poses", "/u", "/u/poses/mannequin/Karvel.poses"},
      {folders.Path("outside/mine.poses"), "/u", ""},
      {bundled + "/mannequin/Karvel.poses", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.library);
    EXPECT_EQ(OwnPosesFolder(row.library, bundled, row.user), row.own);
  }
}
