// The in-window file chooser without a window: what a folder lists (folders first, files of
// the asked types, hidden ones left out), entering folders, choosing, and a folder that
// cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/FigureFiles.h"
#include "ui/FileBrowser.h"

namespace {
//   folder ── figures/ ── arm.xml
//          ├─ .hidden/
//          ├─ a.XML, b.glb, notes.txt, .secret.xml
std::vector<std::string> Listed(const FileBrowser& browser) {
  std::vector<std::string> names;
  for (const FileBrowser::Item& item : browser.Items()) {
    // The trailing slash marks folders, so a single comparison of string lists checks names, kinds
    // and order together. The item for the parent folder, "..", therefore shows up as "../" in the
    // expected lists.
    names.push_back(item.folder ? item.name + "/" : item.name);
  }
  return names;
}

FileRequest FigureRequest(const std::string& folder) {
  FileRequest request;
  request.folder = folder;
  request.endings = {".xml", ".glb", ".gltf"};
  return request;
}

// The folder from the sketch above, built anew for each test. temp is a member, so it exists
// before the constructor body runs and is destroyed only after the destructor body, by which time
// both subfolders and their contents are gone.
struct Tree {
  Tree() {
    // The subfolders come first because figures/arm.xml is written into one of them below.
    mkdir((temp.path + "/figures").c_str(), 0700);
    mkdir((temp.path + "/.hidden").c_str(), 0700);
    for (const char* name : {"a.XML", "b.glb", "notes.txt", ".secret.xml"}) temp.Write(name, "x");
    temp.Write("figures/arm.xml", "x");
  }
  ~Tree() {
    std::filesystem::remove_all(temp.path + "/figures");
    std::filesystem::remove_all(temp.path + "/.hidden");
  }
  TempFolder temp;
};
}  // namespace

TEST(FileBrowser, ListsFoldersThenTheFilesOfTheAskedTypes) {
  Tree tree;
  struct Row {
    const char* name;
    std::vector<std::string> endings;
    std::vector<std::string> listed;
  };
  // Row "figures" finds a.XML through ".xml", so endings match whatever their case, and it leaves
  // out .secret.xml although that ending matches too. An empty list of endings lets every file
  // through except hidden ones.
  const Row rows[] = {
      {"figures", {".xml", ".glb", ".gltf"}, {"../", "figures/", "a.XML", "b.glb"}},
      {"text", {".txt"}, {"../", "figures/", "notes.txt"}},
      {"anything", {}, {"../", "figures/", "a.XML", "b.glb", "notes.txt"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FileRequest request;
    request.folder = tree.temp.path;
    request.endings = row.endings;
    FileBrowser browser;
    browser.Open(request);
    EXPECT_TRUE(browser.Showing());
    EXPECT_EQ(browser.Problem(), "");
    EXPECT_EQ(Listed(browser), row.listed);
  }
}

TEST(FileBrowser, EntersFoldersAndChoosesAFile) {
  Tree tree;
  FileBrowser browser;
  browser.Open(FigureRequest(tree.temp.path));
  std::string path;
  EXPECT_EQ(browser.Poll(&path), ChooserState::kRunning);
  // False here doesn't mean failure: naming a folder enters it and the choice goes on. Only a file
  // ends the choice with true.
  EXPECT_FALSE(browser.Accept("figures"));
  EXPECT_EQ(Listed(browser), (std::vector<std::string>{"../", "arm.xml"}));
  EXPECT_FALSE(browser.Accept(".."));
  EXPECT_EQ(Listed(browser), (std::vector<std::string>{"../", "figures/", "a.XML", "b.glb"}));
  // A file of another type may still be typed: the user picks what the user picks.
  EXPECT_TRUE(browser.Accept("notes.txt"));
  EXPECT_FALSE(browser.Showing());
  EXPECT_EQ(browser.Poll(&path), ChooserState::kChosen);
  EXPECT_EQ(path, tree.temp.path + "/notes.txt");
  EXPECT_EQ(browser.Poll(&path), ChooserState::kIdle) << "the answer is given once";
}

TEST(FileBrowser, AFileToOpenMustExistAFileToSaveNeedNot) {
  Tree tree;
  FileBrowser browser;
  browser.Open(FigureRequest(tree.temp.path));
  EXPECT_FALSE(browser.Accept("missing.xml"));
  EXPECT_EQ(browser.Problem(), "\"" + tree.temp.path + "/missing.xml\": No such file or directory");
  EXPECT_TRUE(browser.Showing());
  FileRequest save = FigureRequest(tree.temp.path);
  save.save = true;
  // Opening again while the browser still shows replaces the earlier request, with no Cancel or
  // Poll in between.
  browser.Open(save);
  EXPECT_TRUE(browser.Accept("/elsewhere/new.pose")) << "an absolute path is taken as it is";
  std::string path;
  EXPECT_EQ(browser.Poll(&path), ChooserState::kChosen);
  EXPECT_EQ(path, "/elsewhere/new.pose");
}

TEST(FileBrowser, AFolderThatCannotBeReadIsSaidAndTheListingStays) {
  Tree tree;
  FileBrowser browser;
  browser.Open(FigureRequest(tree.temp.path));
  const std::vector<std::string> before = Listed(browser);
  struct Row {
    std::string folder;
    std::string problem;
  };
  // Two ways to fail: a path that doesn't exist, and one that exists but is a file. Each problem
  // text ends with the system's own wording for that error.
  const Row rows[] = {
      {tree.temp.path + "/gone", "can't read the folder \"" + tree.temp.path + "/gone\": No such file or directory"},
      {tree.temp.path + "/notes.txt", "can't read the folder \"" + tree.temp.path + "/notes.txt\": Not a directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    // A failed listing must change neither the items nor the current folder, which is why the
    // second row can start from the same state as the first.
    EXPECT_FALSE(browser.ListFolder(row.folder));
    EXPECT_EQ(browser.Problem(), row.problem);
    EXPECT_EQ(Listed(browser), before);
    EXPECT_EQ(browser.Folder(), tree.temp.path);
  }
  browser.Cancel();
  std::string path;
  EXPECT_EQ(browser.Poll(&path), ChooserState::kCancelled);
  EXPECT_EQ(path, "");
}
