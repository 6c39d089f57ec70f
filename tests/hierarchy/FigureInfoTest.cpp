// --info through the real binary: no window, no display; the log, then the tree; the exit
// status says whether an error line was logged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/MannequinBodyTypes.h"
#include "support/ScopedSettings.h"
#include "ui/ProgressLogDialog.h"
#include "view/Matrix.h"

namespace {

// The status stays at -1 if the pipe cannot be opened or the command did not end normally. No real
// exit status has that value, so a test expecting 0 or 1 fails in both cases.
struct InfoRun {
  std::string out;
  int status = -1;
};

// Runs the binary in folder with the arguments, without a display.
InfoRun RunInfo(const std::string& folder, const std::string& arguments) {
  // The cd makes relative figure names count from folder. The arguments go into the shell line as
  // they are, so a caller whose path may hold spaces has to quote it. Error output is dropped,
  // which lets the tests compare standard output exactly.
  std::string command = "cd '" + folder + "' && env -u DISPLAY -u SDL_VIDEODRIVER '" +
                        std::string(KARVEL_BINARY) + "' --info " + arguments + " 2>/dev/null";
  InfoRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, count);
  // Called after the read loop has met the end of the output. It waits for the command and returns
  // a wait status, which the macros below must unpack before it can be compared.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Checks the sizes first, since the subtraction is unsigned and would wrap round for a text
// shorter than the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The box centres, (1, 1, 1) and (5, 1, 1), are the pivots that kTree and the pose lines expect.
std::string TwoBoxObj() {
  ObjBuilder obj;
  obj.Box("a", {0, 0, 0}, {2, 2, 2});
  obj.Box("b", {4, 0, 0}, {6, 2, 2});
  return obj.text;
}

// Follows from TwoBoxObj and kFigure. a ends at b's pivot, 5 - 1 = 4 away along x, and its
// direction points back from there, hence -1 0 0. b has no child, so its direction element y="2"
// gives the length 2. The file is read as Y up, so that y becomes the figure's z, again pointing
// back.
const std::string kTree =
    "Setup hierarchy...\n"
    "creating line list for \"a\"...\n"
    "creating line list for \"b\"...\n"
    "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
    "  group b pivot 5 1 1 direction 0 0 -1 length 2 vertices 24 triangles 12 collision no\n";

// Has no up or front, so the default axes apply. The collision attribute of b is what makes the
// last word of kTree "no".
const char* kFigure =
    "<root source=\"parts.obj\"><model name=\"a\"><group>"
    "<groupmember name=\"b\" collision=\"false\"/><direction y=\"2\"/></group></model></root>\n";

TEST(FigureInfo, PrintsTheLogAndTheTree) {
  TempFolder folder;
  folder.Write("parts.obj", TwoBoxObj());
  std::string path = folder.Write("figure.xml", kFigure);
  InfoRun run = RunInfo(folder.path, "'" + path + "'");
  EXPECT_EQ(run.status, 0);
  // With start position 0, rfind can match only at the very beginning, so this tests a prefix. The
  // log between this prefix and kTree is left open.
  EXPECT_EQ(run.out.rfind("Open file " + path + "\nParsing \"" + folder.path + "/parts.obj\"...\n", 0), 0u)
      << run.out;
  EXPECT_TRUE(EndsWith(run.out, kTree)) << run.out;
}

// The default figure is Karvel.xml in the working directory; "source" is taken from the
// figure file's folder.
TEST(FigureInfo, FindsTheFigureAndItsMeshes) {
  TempFolder folder;
  folder.Write("parts.obj", TwoBoxObj());
  folder.Write("Karvel.xml", kFigure);
  InfoRun run = RunInfo(folder.path, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(EndsWith(run.out, kTree)) << run.out;
  // From the parent folder, by a relative path.
  std::string parent = folder.path.substr(0, folder.path.rfind('/'));
  std::string name = folder.path.substr(folder.path.rfind('/') + 1);
  // The working directory is now the parent, where there is no parts.obj. The run can succeed only
  // if "source" is resolved against the figure file's folder.
  run = RunInfo(parent, name + "/Karvel.xml");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(EndsWith(run.out, kTree)) << run.out;
}

TEST(FigureInfo, ErrorsGiveExitStatusOne) {
  struct Case {
    const char* name;
    std::string xml;
    std::string tail;
  };
  const Case cases[] = {
      {"malformed", "<root source=\"parts.obj\"><model name=\"a\">\n</root>\n",
       "Error at line 2:mismatched tag\nempty figure\n"},
      {"unknown mesh", "<root source=\"parts.obj\"><model name=\"zz\"/></root>\n",
       "Error at line 1: model \"zz\" has no mesh, dropped with its subtree!\n"
       "Setup hierarchy...\nempty figure\n"},
  };
  TempFolder folder;
  folder.Write("parts.obj", TwoBoxObj());
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    folder.Write("figure.xml", row.xml);
    InfoRun run = RunInfo(folder.path, "figure.xml");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(EndsWith(run.out, row.tail)) << run.out;
  }
  InfoRun missing = RunInfo(folder.path, "nothing.xml");
  EXPECT_EQ(missing.status, 1);
  // The whole output can be compared here, because a file that cannot be opened leaves no mesh or
  // setup lines in the log.
  EXPECT_EQ(missing.out, "Open file nothing.xml\nError: can't open \"nothing.xml\"!\nempty figure\n");
}

}  // namespace

namespace {

// The tree lines of an --info run: the depth (two spaces per level) and the part names.
struct TreeLine {
  int depth;
  std::string names;
};

// Picks the tree out of the mixed output: a line counts if "model " or "group " follows its
// indent, and log lines and blank ones fall through.
std::vector<TreeLine> TreeLines(const std::string& out) {
  std::vector<TreeLine> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    // A last line without a newline is still taken; start then moves past the end and the loop
    // stops.
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    start = end + 1;
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    std::string rest = line.substr(indent);
    for (const char* kind : {"model ", "group "}) {
      if (rest.rfind(kind, 0) == 0) {
        // Both keywords are six characters long with their space, so the names start at 6. They
        // are joined by commas and run to the next space: "  group b pivot ..." gives depth 1 and
        // "b".
        size_t namesEnd = rest.find(' ', 6);
        lines.push_back({static_cast<int>(indent / 2), rest.substr(6, namesEnd - 6)});
      }
    }
  }
  return lines;
}

// The bundled mannequin's --info tree: each node with its parent, and no error.
void ExpectMannequinTree(const char* file) {
  std::string folder = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin";
  InfoRun run = RunInfo(folder, file);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Error"), std::string::npos) << run.out;

  // Each node with its parent, in pre-order: pelvis is the root, every other node turns
  // about its joint ball.
  struct Row {
    std::string names;
    std::string parent;
  };
  std::vector<Row> expected = {
      {"pelvis", ""},
      {"waist_ball,abdomen", "pelvis"},
      {"chest_ball,chest,chest_front", "waist_ball,abdomen"},
      {"neck_ball,neck", "chest_ball,chest,chest_front"},
      {"head_ball,head,nose,brow", "neck_ball,neck"},
  };
  for (std::string side : {"_l", "_r"}) {
    expected.push_back({"shoulder_ball" + side + ",upper_arm" + side, "chest_ball,chest,chest_front"});
    expected.push_back({"elbow_ball" + side + ",forearm" + side, "shoulder_ball" + side + ",upper_arm" + side});
    expected.push_back({"wrist_ball" + side + ",hand" + side, "elbow_ball" + side + ",forearm" + side});
    // Each finger a chain of three under the palm, middle first, the thumb last.
    for (std::string finger : {"middle", "index", "ring", "pinky", "thumb"}) {
      std::string parent = "wrist_ball" + side + ",hand" + side;
      for (std::string segment : {"_1", "_2", "_3"}) {
        std::string names = finger + segment + "_ball" + side + "," + finger + segment + side;
        expected.push_back({names, parent});
        parent = names;
      }
    }
  }
  for (std::string side : {"_l", "_r"}) {
    expected.push_back({"hip_ball" + side + ",thigh" + side, "pelvis"});
    expected.push_back({"knee_ball" + side + ",shin" + side, "hip_ball" + side + ",thigh" + side});
    expected.push_back({"ankle_ball" + side + ",foot" + side, "knee_ball" + side + ",shin" + side});
  }
  std::vector<TreeLine> lines = TreeLines(run.out);
  ASSERT_EQ(lines.size(), expected.size()) << run.out;
  std::vector<std::string> ancestors;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].names);
    ancestors.resize(lines[i].depth);
    EXPECT_EQ(lines[i].names, expected[i].names);
    EXPECT_EQ(ancestors.empty() ? "" : ancestors.back(), expected[i].parent);
    ancestors.push_back(lines[i].names);
  }
}

}  // namespace

// Every body type: the same tree.
TEST(FigureInfo, BundledMannequinLoadsCleanWithItsJoints) {
  for (const std::string& file : MannequinBodyTypeFiles()) {
    SCOPED_TRACE(file);
    ExpectMannequinTree(file.c_str());
  }
}

// --print-pose's lines: pre-order, first part's name, the world matrix read back exactly.
TEST(FigureInfo, DescribesThePoseNodeByNode) {
  EXPECT_EQ(DescribePose(nullptr), "pose empty figure\n");
  ScopedProgressAnswer noLoadingWindow(true);
  TempFolder folder;
  folder.Write("parts.obj", TwoBoxObj());
  std::string path = folder.Write("figure.xml", kFigure);
  LoggedFigure figure(path.c_str());
  ASSERT_NE(figure.root, nullptr);
  EXPECT_EQ(DescribePose(figure.root),
            "pose a 1 0 0 0 0 1 0 0 0 0 1 0 1 1 1 1\n"
            "pose b 1 0 0 0 0 1 0 0 0 0 1 0 5 1 1 1\n");

  // Turn b by a third of a right angle about z: its line carries floats that read back bit
  // for bit, a's line stays.
  Branch* b = figure.root->FirstChild();
  float turn[16];
  MatrixIdentity(turn);
  turn[0] = turn[5] = std::cos(0.5235988f);
  turn[1] = std::sin(0.5235988f);
  turn[4] = -turn[1];
  turn[12] = 5.0f;
  turn[13] = 1.0f;
  turn[14] = 1.0f;
  b->SetWorldMatrix(turn);
  figure.root->UpdateMatrices();
  std::istringstream lines(DescribePose(figure.root));
  std::string first, second, word, name;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(first, "pose a 1 0 0 0 0 1 0 0 0 0 1 0 1 1 1 1");
  std::istringstream fields(second);
  fields >> word >> name;
  EXPECT_EQ(name, "b");
  const float* world = b->GetMatrix();
  for (int i = 0; i < 16; ++i) {
    float value = 0;
    ASSERT_TRUE(fields >> value) << i;
    EXPECT_EQ(value, world[i] + 0.0f) << i;
  }
  EXPECT_NE(world[1], 0.0f);
}
