// Finding the bundled data beside an installed executable or in the source tree, and the
// figure a pose file named alone belongs to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/BundledData.h"
#include "app/Options.h"
#include "app/PoseFigure.h"
#include "support/ScopedWorkingFolder.h"

namespace {
namespace fs = std::filesystem;

// A fresh folder under the test's temporary folder, removed with its contents at the end.
class TempTree {
 public:
  // The process id keeps test processes running side by side apart, and the counter keeps trees
  // made within one process apart.
  TempTree() : root(fs::temp_directory_path() / ("karvel-bundled-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(counter++))) {
    // A killed run may have left a folder under a reused process id. Removing a path that does not
    // exist is no error.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~TempTree() { fs::remove_all(root); }
  // Makes the parent folders first, since opening a file for writing creates none. The content is
  // a single "x", not valid XML, so these files count only by where they lie.
  std::string Touch(const std::string& relative) const {
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }
  // Joins names without creating anything, so it can also name places that must be absent, such as
  // "nowhere".
  std::string Path(const std::string& relative) const { return (root / relative).string(); }

 private:
  static inline int counter = 0;
  fs::path root;
};
}  // namespace

TEST(BundledData, InstalledDataBesideTheExecutableComesFirst) {
  TempTree tree;
  tree.Touch("prefix/share/karvel/mannequin/Karvel.xml");
  fs::create_directories(tree.Path("prefix/bin"));
  tree.Touch("source/assets/mannequin/Karvel.xml");
  // Canonicalizing needs an existing path, so this follows the Touch above. It also resolves links
  // in the temporary folder's own path, which the expected installed path must not contain.
  const std::string installed = fs::canonical(tree.Path("prefix/share/karvel")).string();
  // Both places hold a mannequin here, so only the order of preference decides the result.
  EXPECT_EQ(BundledDataFolderAmong(tree.Path("prefix/bin"), tree.Path("source/assets")), installed);
  // A build folder has no share/karvel beside it: the source tree's assets.
  EXPECT_EQ(BundledDataFolderAmong(tree.Path("build"), tree.Path("source/assets")),
            tree.Path("source/assets"));
  // Neither holds the mannequin.
  EXPECT_EQ(BundledDataFolderAmong(tree.Path("build"), tree.Path("nowhere")), "");
  EXPECT_EQ(BundledDataFolderAmong("", ""), "");
}

TEST(BundledData, TheProgramFindsTheSourceTreesMannequin) {
  // The test binary lies in the build folder, so the source tree's assets are found.
  const std::string mannequin = BundledMannequinPath();
  ASSERT_FALSE(mannequin.empty());
  // Compares the files themselves, not the spelling of their paths, so a link or a ".." in either
  // one does not matter.
  EXPECT_TRUE(fs::equivalent(mannequin, std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml"));
}

TEST(BundledData, DefaultFigureIsTheWorkingFoldersOrElseTheMannequin) {
  TempTree tree;
  {
    // The tree is still empty, so the working folder offers no figure of its own. The block ends
    // this scope before the file is made.
    ScopedWorkingFolder here(tree.Path(""));
    EXPECT_EQ(DefaultFigurePath(), BundledMannequinPath());
  }
  tree.Touch("Karvel.xml");
  // Declared after the tree and so destroyed before it: the folder is removed only once this scope
  // has ended.
  ScopedWorkingFolder here(tree.Path(""));
  EXPECT_EQ(DefaultFigurePath(), "Karvel.xml");
}

TEST(PoseFigure, FindsTheFigureAPoseWasSavedFor) {
  TempTree tree;
  const std::string figure = tree.Touch("figs/Robot.xml");
  tree.Touch("figs/Robot.pose");
  tree.Touch("figs/Robot.poses/wave.pose");
  tree.Touch("loose/wave.pose");
  tree.Touch("figs/Other.poses/wave.pose");  // no Other.xml beside the library
  // With "Robot.poses/wave.pose" the folder's stem names the figure beside it, giving
  // "figs/Robot.xml". Here the same step leads to "figs/Other.xml", which does not exist, so the
  // fallback is expected.
  struct Row {
    const char* pose;
    std::string expected;
  } rows[] = {
      {"figs/Robot.pose", figure},
      {"figs/Robot.poses/wave.pose", figure},
      {"loose/wave.pose", "fallback.xml"},
      {"figs/Other.poses/wave.pose", "fallback.xml"},
      {"figs/Missing.pose", "fallback.xml"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pose);
    EXPECT_EQ(FigureForPoseFile(tree.Path(row.pose), "fallback.xml"), row.expected);
  }
}

TEST(Options, APlainPoseArgumentIsThePoseNotTheFigure) {
  const char* argv[] = {"karvel", "walk.pose"};
  Options options;
  std::string error;
  ASSERT_EQ(ParseCommandLine(2, argv, &options, &error), CommandLineAction::kRun) << error;
  EXPECT_EQ(options.posePath, "walk.pose");
  EXPECT_TRUE(options.poseFromArgument);
  EXPECT_FALSE(options.figureGiven);

  // A fresh Options, so that nothing set by the first parse can satisfy these checks.
  const char* both[] = {"karvel", "Robot.xml", "walk.pose"};
  Options named;
  ASSERT_EQ(ParseCommandLine(3, both, &named, &error), CommandLineAction::kRun) << error;
  EXPECT_EQ(named.figurePath, "Robot.xml");
  EXPECT_TRUE(named.figureGiven);
  EXPECT_EQ(named.posePath, "walk.pose");

  // One pose comes from the option and one from a plain argument. They conflict, and the message
  // names them in command-line order.
  const char* twice[] = {"karvel", "--pose", "a.pose", "b.pose"};
  Options refused;
  EXPECT_EQ(ParseCommandLine(4, twice, &refused, &error), CommandLineAction::kError);
  EXPECT_EQ(error, "more than one pose file: \"a.pose\" and \"b.pose\"");
}
