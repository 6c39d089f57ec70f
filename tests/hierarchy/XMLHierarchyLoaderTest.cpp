// The figure file loader on small figure files (XML plus a tiny OBJ of boxes in a temporary
// folder): the log lines, the error boxes and the resulting tree, one table row per case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/FigureLoader.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"

namespace {

// Unit-sized boxes a..e in a row along x; their pivots are (1 + 4i, 1, 1).
std::string PartsObj() {
  // The gap of 2 between boxes keeps them apart, and the step of 4 sets the lengths the tables
  // expect: the pivots of a and b are 4 apart, those of a and c 8. Moving a box changes pivots and
  // lengths in nearly every expected tree.
  ObjBuilder obj;
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 5; ++i) {
    float x = 4.0f * i;
    obj.Box(names[i], {x, 0, 0}, {x + 2, 2, 2});
  }
  return obj.text;
}

// The log without the lines of the OBJ reader and the outline builder.
std::vector<std::string> LoaderLines(const LoggedFigure& figure) {
  // Keeps the order of the remaining lines, since the tests compare the whole list and not just
  // its content. A test that needs the dropped lines reads figure.progress.Lines() directly.
  std::vector<std::string> result;
  for (const std::string& line : figure.progress.Lines()) {
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // A loader line that merely mentions one of these words further on is kept.
    if (line.rfind("Parsing", 0) == 0 || line.rfind("Time for loading", 0) == 0 ||
        line.rfind("creating line list", 0) == 0 || line.rfind("Open file", 0) == 0) {
      continue;
    }
    result.push_back(line);
  }
  return result;
}

// One row of the table: a figure file's content and everything that loading it must leave behind.
// The lists are compared exactly, so an extra log line or error box fails the row just as a
// missing one does.
struct LoaderCase {
  const char* name;
  std::string body;  // inside <root source="parts.obj">, starting on line 2
  // What LoaderLines returns, in order. It must hold at least one line, because the test reads
  // front() to decide whether an error was expected.
  std::vector<std::string> lines;
  // Texts of the error boxes raised while loading. In the table only a name that matches no mesh
  // raises one; the other faults go to the log alone.
  std::vector<std::string> boxes;
  // The output of DescribeFigure: one line per node, children indented by two more spaces than
  // their parent. A group lists its members and their collision flags separated by commas, with
  // vertices and triangles summed, so four boxes give 96 and 48.
  std::string tree;
};

// Stops after "collision " so that a row can append "no" or "yes" and the line break. A box counts
// 24 vertices and 12 triangles: six faces with four corners and two triangles each. It has to stay
// above kCases, which copies it during static initialisation, and that runs in order of definition
// within a file.
const std::string kA = "model a pivot 1 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision ";

// Directions change axes on the way in: y="2" in the file becomes 0 0 -1 with length 2, and Z="3"
// becomes 0 1 0 with length 3. Without a direction element, a node with a child gets the vector
// from the child's pivot back to its own: a at x 1 with c at x 9 gives -1 0 0 and length 8. A
// dropped child does not count, so the next surviving one sets the axis. A centre member goes to
// the front when it is read: a, then b,a, then c,b,a; "TRUE" is not taken as a centre mark, so d
// is appended.
const LoaderCase kCases[] = {
    {"collision before name", "<model collision=\"false\" name=\"a\"/>\n",
     {"Setup hierarchy..."}, {}, kA + "no\n"},
    {"collision after name is not read", "<model name=\"a\" collision=\"false\"/>\n",
     {"Setup hierarchy..."}, {}, kA + "yes\n"},
    {"a group's name is ignored", "<group name=\"g\"><groupmember name=\"a\"/></group>\n",
     {"Setup hierarchy..."}, {},
     "group a pivot 1 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"names in other letter case are unknown tags",
     "<Model name=\"b\"/>\n<ROOT/>\n<GroupMember name=\"b\"/>\n<model name=\"a\"/>\n",
     {"Error at line 2: unknowd tag \"Model\"!", "Error at line 3: unknowd tag \"ROOT\"!",
      "Error at line 4: unknowd tag \"GroupMember\"!", "Setup hierarchy..."},
     {}, kA + "yes\n"},
    {"groupmember in a model and in a model inside a group",
     "<model name=\"a\">\n<groupmember name=\"b\"/>\n<group><groupmember name=\"c\"/>\n"
     "<model name=\"d\"><groupmember name=\"e\"/></model>\n</group>\n</model>\n",
     {"Error at line 3: groupmember defined outside group!",
      "Error at line 5: groupmember defined outside group!", "Setup hierarchy..."},
     {},
     "model a pivot 1 1 1 direction -1 0 0 length 8 vertices 24 triangles 12 collision yes\n"
     "  group c pivot 9 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
     "    model d pivot 13 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"direction (3, 0, 4) and y alone",
     "<model name=\"a\"><direction x=\"3\" y=\"0\" z=\"4\"/></model>\n"
     "<model name=\"b\"><direction y=\"2\"/></model>\n",
     {"Error at line 3: a second top-level model replaces the earlier root!", "Setup hierarchy..."},
     {},
     "model b pivot 5 1 1 direction 0 0 -1 length 2 vertices 24 triangles 12 collision yes\n"},
    {"upper-case direction attributes and the last direction wins",
     "<model name=\"a\"><direction X=\"1\"/><direction Z=\"3\" xx=\"7\" Y=\"0\"/></model>\n",
     {"Setup hierarchy..."}, {},
     "model a pivot 1 1 1 direction 0 1 0 length 3 vertices 24 triangles 12 collision yes\n"},
    {"a direction inside a groupmember sets the group's axis",
     "<group><groupmember name=\"a\"><direction x=\"2\"/></groupmember></group>\n",
     {"Setup hierarchy..."}, {},
     "group a pivot 1 1 1 direction 1 0 0 length 2 vertices 24 triangles 12 collision yes\n"},
    {"two centre members: the later one first",
     "<group><groupmember name=\"a\"/><groupmember name=\"b\" center=\"true\"/>\n"
     "<groupmember name=\"c\" center=\"1\" collision=\"false\"/><groupmember name=\"d\" "
     "center=\"TRUE\"/></group>\n",
     {"Setup hierarchy..."}, {},
     "group c,b,a,d pivot 9 1 1 direction 0 0 0 length 0 vertices 96 triangles 48 collision "
     "no,yes,yes,yes\n"},
    {"a mesh name in other letter case is found", "<model name=\"A\"/>\n",
     {"Setup hierarchy..."}, {},
     "model A pivot 1 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"no model gives an empty figure", "<direction x=\"1\"/>\n",
     {"Error at line 2: direction defined outside a model or a group!", "Setup hierarchy..."}, {},
     "empty figure\n"},
    {"a model without name goes with its subtree",
     "<model name=\"a\">\n<model collision=\"false\">\n<model name=\"b\"/>\n</model>\n"
     "<model name=\"c\"/>\n</model>\n",
     {"Error at line 3: Model defined without name!",
      "Error at line 3: model without name has no mesh, dropped with its subtree!",
      "Setup hierarchy..."},
     {},
     "model a pivot 1 1 1 direction -1 0 0 length 8 vertices 24 triangles 12 collision yes\n"
     "  model c pivot 9 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"a model whose mesh is not found goes with its subtree",
     "<model name=\"a\">\n<model name=\"zz\"><model name=\"b\"/></model>\n</model>\n",
     {"Error at line 3: model \"zz\" has no mesh, dropped with its subtree!", "Setup hierarchy..."},
     {"model \"zz\" not found!"}, kA + "yes\n"},
    {"group members without mesh are left out",
     "<group>\n<groupmember center=\"1\"/>\n<groupmember name=\"nope\" center=\"1\"/>\n"
     "<groupmember name=\"b\"/>\n</group>\n",
     {"Error at line 3: groupmember defined without name!",
      "Error at line 3: groupmember without name has no mesh, dropped!",
      "Error at line 4: groupmember \"nope\" has no mesh, dropped!", "Setup hierarchy..."},
     {"model \"nope\" not found!"},
     "group b pivot 5 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"a group without members goes with its subtree",
     "<model name=\"a\">\n<group>\n<groupmember name=\"x\"/>\n<model name=\"b\"/>\n</group>\n"
     "</model>\n",
     {"Error at line 4: groupmember \"x\" has no mesh, dropped!",
      "Error at line 6: group without members, dropped with its subtree!", "Setup hierarchy..."},
     {"model \"x\" not found!"}, kA + "yes\n"},
    {"a mesh named twice: the second part is dropped",
     "<model name=\"a\">\n<model name=\"b\"/>\n<model name=\"A\"/>\n"
     "<group><groupmember name=\"c\"/><groupmember name=\"B\"/></group>\n</model>\n",
     {"Error at line 4: mesh \"A\" belongs to another part, model dropped with its subtree!",
      "Error at line 5: mesh \"B\" belongs to another part, groupmember dropped!",
      "Setup hierarchy..."},
     {},
     "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
     "  model b pivot 5 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"
     "  group c pivot 9 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"a second top-level node replaces the first",
     "<model name=\"a\"><model name=\"b\"/></model>\n<group><groupmember name=\"c\"/>\n"
     "<model name=\"d\"/></group>\n",
     {"Error at line 4: a second top-level group replaces the earlier root!", "Setup hierarchy..."},
     {},
     "group c pivot 9 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
     "  model d pivot 13 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"a zero-length direction leaves no axis",
     "<model name=\"a\"><direction x=\"0\" y=\"0\"/></model>\n",
     {"Error at line 2: direction of zero length, the axis stays undefined!", "Setup hierarchy..."},
     {}, kA + "yes\n"},
    {"a direction that is not finite leaves no axis",
     "<model name=\"a\"><direction x=\"1e40\"/></model>\n",
     {"Error at line 2: direction not finite, the axis stays undefined!", "Setup hierarchy..."},
     {}, kA + "yes\n"},
    {"limits: one read, a malformed one and one outside any node logged",
     "<model name=\"a\"><limits x=\"0 150\" y=\"0 0\"/>\n"
     "<model name=\"b\"><limits x=\"10\"/></model></model>\n<limits z=\"-5 5\"/>\n",
     {"Error at line 3: limits x=\"10\" is not two numbers MIN MAX, the node has no limits!",
      "Error at line 4: limits defined outside a model or a group!", "Setup hierarchy..."},
     {},
     "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"
     "  model b pivot 5 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n"},
    {"keypoints: malformed ones, one outside any node and a repeated name are dropped",
     "<model name=\"a\"><keypoint name=\"p\" x=\"1\" y=\"2\" z=\"3\"/>\n"
     "<keypoint x=\"1\" y=\"2\" z=\"3\"/><keypoint name=\"\" x=\"1\" y=\"2\" z=\"3\"/>\n"
     "<keypoint name=\"q\" x=\"1\" z=\"3\"/><keypoint name=\"r\" x=\"1\" y=\"2z\" z=\"3\"/>\n"
     "<keypoint name=\"s\" x=\"1e40\" y=\"2\" z=\"3\"/><keypoint name=\"p\" x=\"0\" y=\"0\" z=\"0\"/>\n"
     "</model><keypoint name=\"t\" x=\"0\" y=\"0\" z=\"0\"/>\n",
     {"Error at line 3: keypoint without name, dropped!",
      "Error at line 3: keypoint without name, dropped!",
      "Error at line 4: keypoint \"q\" has no y, dropped!",
      "Error at line 4: keypoint \"r\" y=\"2z\" is not a finite number, dropped!",
      "Error at line 5: keypoint \"s\" x=\"1e40\" is not a finite number, dropped!",
      "Error at line 5: keypoint \"p\" named twice, the second dropped!",
      "Error at line 6: keypoint defined outside a model or a group, dropped!",
      "Setup hierarchy..."},
     {}, kA + "yes\n"},
    {"a malformed document leaves an empty figure and ends the log",
     "<model name=\"a\">\n<model name=\"b\"/>\n<group>\n</model>\n",
     {"Error at line 5:mismatched tag"}, {}, "empty figure\n"},
};

TEST(XMLHierarchy, LoadsFigureFilesAsTheTableSays) {
  TempFolder folder;
  // Written once for the whole table; the rows overwrite only figure.xml beside it, and the
  // relative source name finds it in the same folder.
  folder.Write("parts.obj", PartsObj());
  for (const LoaderCase& row : kCases) {
    // Adds the row's name to a failure message, as the expectations below are shared by all rows.
    SCOPED_TRACE(row.name);
    std::string path =
        folder.Write("figure.xml", "<root source=\"parts.obj\">\n" + row.body + "</root>\n");
    // Has to exist before the figure is constructed, because the constructor does the loading and
    // raises the boxes.
    ErrorBoxCapture boxes;
    LoggedFigure figure(path.c_str());
    EXPECT_EQ(LoaderLines(figure), row.lines);
    EXPECT_EQ(boxes.texts, row.boxes);
    EXPECT_EQ(DescribeFigure(figure.description), row.tree);
    // Must hold for the malformed row as well, where parsing stops with the model and the group
    // still open.
    EXPECT_EQ(figure.current, nullptr);
    // A load without errors leaves the single line "Setup hierarchy...", so false is expected. The
    // malformed document also leaves a single line, but that one starts with "Error", which is why
    // the count alone would not do.
    EXPECT_EQ(figure.ErrorLogged(), row.lines.front().rfind("Error", 0) == 0 ||
                                        row.lines.size() > 1);
  }
}

// Limits belong to the node whose element holds them; a malformed element leaves its node
// without limits (an earlier good one too), and a dropped node takes its limits with it.
TEST(XMLHierarchy, KeepsTheLimitsOfTheTreesNodes) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  // Four nodes carry limits elements and two keep them. The second element of b has a bad y range
  // and discards the good z range before it, and zz names no mesh, so it is dropped together with
  // its well-formed limits.
  std::string path = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"a\"><limits x=\"0 150\" y=\"0 0\"/>"
      "<model name=\"b\"><limits z=\"-5 5\"/><limits y=\"1 2\"/></model>"
      "<model name=\"zz\"><limits x=\"-1 1\"/></model>"
      "<group><groupmember name=\"c\"/><limits z=\"-30 10\"/></group></model></root>\n");
  ErrorBoxCapture boxes;
  LoggedFigure figure(path.c_str());
  ASSERT_NE(figure.root, nullptr);
  // Fatal on purpose: the at() calls below throw for a node that is not in the map.
  ASSERT_EQ(figure.tool.limits.size(), 2u);
  const JointLimits& a = figure.tool.limits.at(figure.root);
  // The range "0 0" on y counts as limited: it locks the axis, which differs from z, where no
  // attribute was given. Unlike directions, limits keep the axis order of the file, so y is index
  // 1 and z is index 2.
  EXPECT_TRUE(a.limited[0]);
  EXPECT_TRUE(a.limited[1]);
  EXPECT_FALSE(a.limited[2]);
  EXPECT_EQ(a.max[0], 150.0f);
  Branch* b = figure.root->FirstChild();
  EXPECT_EQ(figure.tool.limits.count(b), 0u);
  // With zz gone the children of a are b and the group, so the last one is the group around c.
  const JointLimits& c = figure.tool.limits.at(figure.root->Children().last->value);
  EXPECT_EQ(c.min[2], -30.0f);
  EXPECT_EQ(c.max[2], 10.0f);
}

// The example figure: pelvis without collision, a group with a centre member, and head with
// an axis of its own.
TEST(XMLHierarchy, LoadsTheExampleFigure) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("pelvis", {-1, -1, 4}, {1, 1, 6});
  obj.Box("thigh_l", {0, -0.5f, 1}, {1, 0.5f, 3});
  obj.Box("hip_ball_l", {0, -0.5f, 3}, {1, 0.5f, 4});
  obj.Box("shin_l", {0, -0.5f, -1}, {1, 0.5f, 1});
  obj.Box("head", {-0.5f, -0.5f, 7}, {0.5f, 0.5f, 8});
  folder.Write("figure.obj", obj.text);
  // The centre member is deliberately second in the file, and collision stands before name on the
  // pelvis, since a collision attribute after the name of a model is not read.
  std::string path = folder.Write(
      "Karvel.xml",
      "<root source=\"figure.obj\">\n"
      "  <model collision=\"false\" name=\"pelvis\">\n"
      "    <group>\n"
      "      <groupmember name=\"thigh_l\"/>\n"
      "      <groupmember name=\"hip_ball_l\" center=\"1\"/>\n"
      "      <groupmember name=\"shin_l\" collision=\"false\"/>\n"
      "    </group>\n"
      "    <model name=\"head\"><direction y=\"1\" z=\"0.25\"/></model>\n"
      "  </model>\n"
      "</root>\n");
  LoggedFigure figure(path.c_str());

  // The unfiltered log, because the order of opening the figure file and then parsing its OBJ is
  // part of what is checked here.
  const std::vector<std::string>& lines = figure.progress.Lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Open file " + path);
  EXPECT_EQ(lines[1], "Parsing \"" + folder.path + "/figure.obj\"...");
  EXPECT_EQ(lines[2], "Parsing obj: \"pelvis\"...");
  EXPECT_FALSE(figure.ErrorLogged());

  ASSERT_NE(figure.root, nullptr);
  // The kind is checked before the static_cast, which would not notice a group in place of a
  // model; the same goes for the first child below.
  ASSERT_EQ(figure.root->kind, Branch::kModel);
  Model* pelvis = static_cast<Model*>(figure.root);
  EXPECT_STREQ(pelvis->name, "pelvis");
  EXPECT_FALSE(pelvis->collision);
  ASSERT_EQ(pelvis->Children().Count(), 2);
  ASSERT_EQ(pelvis->FirstChild()->kind, Branch::kGroup);
  Group* group = static_cast<Group*>(pelvis->FirstChild());
  std::vector<std::string> members;
  std::vector<bool> collisions;
  // Collects the flags beside the names, so the comparison also shows that collision="false" moved
  // along with shin_l when the centre member was put in front.
  for (auto* m = group->Members().first; m; m = m->next) {
    members.emplace_back(m->value.name);
    collisions.push_back(m->value.collision);
  }
  EXPECT_EQ(members, (std::vector<std::string>{"hip_ball_l", "thigh_l", "shin_l"}));
  EXPECT_EQ(collisions, (std::vector<bool>{true, true, false}));
  // The group turns about its centre member's pivot.
  ExpectNear({group->GetMatrix()[12], group->GetMatrix()[13], group->GetMatrix()[14]},
             {0.5f, 0, 3.5f});
  Branch* head = pelvis->Children().last->value;
  // The file's vector (0, 1, 0.25) has length of about 1.031. With y turned into -z and z into y,
  // the unit direction is (0, 0.25, -1) / 1.031, roughly (0, 0.243, -0.970), and the length is
  // kept separately.
  float norm = std::sqrt(1.0f + 0.25f * 0.25f);
  ExpectNear(head->direction, V3D{0, 0.25f, -1} / norm);
  EXPECT_NEAR(head->length, norm, 1e-6f);
  // The pelvis points at its first child, the group.
  ExpectNear(pelvis->direction, Normalize(V3D{-0.5f, 0, 1.5f}));
}

TEST(XMLHierarchy, FileThatCannotBeOpenedGivesAnEmptyFigure) {
  TempFolder folder;
  std::string path = folder.path + "/missing.xml";
  LoggedFigure figure(path.c_str());
  // The whole log is compared: after a failed open there is no parsing and no "Setup hierarchy..."
  // line.
  EXPECT_EQ(figure.progress.Lines(),
            (std::vector<std::string>{"Open file " + path, "Error: can't open \"" + path + "\"!"}));
  EXPECT_EQ(figure.root, nullptr);
  EXPECT_TRUE(figure.ErrorLogged());
  // A folder is not read.
  LoggedFigure folderFigure(folder.path.c_str());
  // Only the last line is compared, so lines logged before the refusal do not matter.
  EXPECT_EQ(folderFigure.progress.Lines().back(), "Error: \"" + folder.path + "\" is not a regular file!");
  EXPECT_EQ(folderFigure.root, nullptr);
}

// Blocks of 1024 bytes: a file that ends exactly on a block boundary gets its final flag from
// an empty read; files one byte shorter or longer end inside a block.
TEST(XMLHierarchy, ReadsFilesEndingOnAndAroundBlockBoundaries) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  const std::string head = "<root source=\"parts.obj\"><model name=\"a\"/></root>";
  // 1024 and 2048 end on a boundary, 1023 stops one byte short, 1025 leaves a single byte for the
  // second block, and 3000 leaves 952 bytes after two full ones.
  for (size_t size : {1023u, 1024u, 1025u, 2048u, 3000u}) {
    SCOPED_TRACE(size);
    // Pads with blanks after the root element, where XML allows white space, so the tree is the
    // same for every size. The head has 49 characters: for 1024 that means 974 blanks and the line
    // break.
    std::string text = head + std::string(size - head.size() - 1, ' ') + "\n";
    ASSERT_EQ(text.size(), size);
    std::string path = folder.Write("figure.xml", text);
    LoggedFigure figure(path.c_str());
    EXPECT_FALSE(figure.ErrorLogged());
    EXPECT_EQ(DescribeFigure(figure.description), kA + "yes\n");
  }
}

TEST(XMLHierarchy, EmptyFileIsMalformed) {
  TempFolder folder;
  std::string path = folder.Write("figure.xml", "");
  LoggedFigure figure(path.c_str());
  // The parser's complaint is the last line, so the setup step does not run after it, as with the
  // malformed document in the table.
  EXPECT_EQ(figure.progress.Lines().back(), "Error at line 1:no element found");
  EXPECT_EQ(figure.root, nullptr);
}

// A crafted file nests models deeper than the tree's recursion can take.
TEST(XMLHierarchy, RefusesNestingDeeperThanTheLimit) {
  // Three levels too many, so that the refused model has further models inside it, which must be
  // skipped without lines of their own.
  const int levels = FigureLoader::kMaxDepth + 3;
  TempFolder folder;
  ObjBuilder obj;
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    // Each level needs a mesh with its own name, because a mesh used a second time would be
    // dropped with its subtree and end the chain early.
    obj.Box("p" + std::to_string(i), {0, 0, float(i)}, {1, 1, float(i) + 0.5f});
    open += "<model name=\"p" + std::to_string(i) + "\">\n";
    close += "</model>";
  }
  folder.Write("parts.obj", obj.text);
  std::string path =
      folder.Write("figure.xml", "<root source=\"parts.obj\">\n" + open + close + "</root>\n");
  LoggedFigure figure(path.c_str());
  std::vector<std::string> errors;
  for (const std::string& line : figure.progress.Lines()) {
    if (line.rfind("Error", 0) == 0) errors.push_back(line);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Error at line 1002: model nested deeper than 1000 levels, skipped with "
                        "its content!"}));
  int depth = 0;
  // Each model has at most one child here, so following the first children visits the whole tree.
  for (Branch* node = figure.root; node; node = node->FirstChild()) ++depth;
  EXPECT_EQ(depth, FigureLoader::kMaxDepth);
}

// Only the meshes of the tree stay listed once loading is over; the others are freed.
TEST(XMLHierarchy, KeepsOnlyTheTreesMeshesAfterLoading) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  // Model c names an existing mesh but sits under zz, which has none and is dropped. Its mesh must
  // therefore go too, along with b, d and e, which no element mentions.
  std::string path = folder.Write(
      "figure.xml",
      "<root source=\"parts.obj\"><model name=\"a\"><model name=\"zz\"><model name=\"c\"/>"
      "</model></model></root>\n");
  ErrorBoxCapture boxes;
  LoggedFigure figure(path.c_str());
  ASSERT_EQ(figure.meshes.Count(), 1);
  // Compares pointers: the listed mesh has to be the very object the root uses, not another with
  // the same content.
  EXPECT_EQ(figure.meshes.first->value, static_cast<Model*>(figure.root)->mesh);
}

}  // namespace

namespace {
// A name far longer than any buffer: the box and the log line are cut, never overrun.
TEST(XMLHierarchy, LongNamesAreCutInTheLogAndTheBox) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  const std::string name(10000, 'n');
  // The long name matches no mesh, so it passes through both the error box and the log line about
  // the dropped model.
  std::string path = folder.Write(
      "figure.xml", "<root source=\"parts.obj\"><model name=\"" + name + "\"/></root>\n");
  ErrorBoxCapture boxes;
  LoggedFigure figure(path.c_str());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].rfind("model \"nnnn", 0), 0u);
  EXPECT_LT(boxes.texts[0].size(), 1024u);
  const std::vector<std::string> lines = LoaderLines(figure);
  // The cut line about the dropped model and the setup line after it; a cut message must not spill
  // into a further line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Error at line 1: model \"nnnn", 0), 0u);
  // The log line is cut to exactly 1023 characters, whereas the box text only has to stay below
  // 1024. A change to the length of the log buffer shows up here.
  EXPECT_EQ(lines[0].size(), 1023u);
  // The only model of the file was dropped, so no root remains.
  EXPECT_EQ(figure.root, nullptr);
}

TEST(XMLHierarchy, ReadsAFileWithAByteOrderMark) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  // The three bytes are the UTF-8 byte order mark, the only thing that may stand before an XML
  // declaration. A hex escape in C++ swallows all hex digits that follow it; the "<" ends the last
  // one here, but a letter from a to f would not.
  std::string path = folder.Write(
      "figure.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<root source=\"parts.obj\"><model name=\"a\"/></root>\n");
  LoggedFigure figure(path.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  EXPECT_EQ(DescribeFigure(figure.description), kA + "yes\n");
}
}  // namespace

// The root's poses attribute names the pose library beside the figure; a path in it (which
// would send saved poses elsewhere) is refused with a line, and the figure's own is used.
TEST(XMLHierarchy, ThePosesAttributeNamesALibraryBesideTheFigure) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  struct Row {
    // Pasted straight after the source attribute, hence the leading blank. An empty text stands
    // for a root without the attribute, which is different from the last row, where the attribute
    // is there but empty.
    const char* attribute;
    const char* library;  // beside the figure
    bool logged;
  };
  // Without the attribute the library takes the stem of the figure file, so figure.xml gives
  // figure.poses. Both kinds of slash, ".." and an empty value are refused and fall back to that
  // name; the row with "a\\b" puts one backslash into the file.
  const Row rows[] = {
      {"", "figure.poses", false},
      {" poses=\"shared.poses\"", "shared.poses", false},
      {" poses=\"../elsewhere\"", "figure.poses", true},
      {" poses=\"/tmp/x\"", "figure.poses", true},
      {" poses=\"a\\b\"", "figure.poses", true},
      {" poses=\"..\"", "figure.poses", true},
      {" poses=\"\"", "figure.poses", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attribute);
    const std::string path = folder.Write(
        "figure.xml", std::string("<root source=\"parts.obj\"") + row.attribute + "><model name=\"a\"/></root>\n");
    ErrorBoxCapture boxes;
    LoggedFigure figure(path.c_str());
    // A refused attribute must not stop the load: the model is there in every row.
    ASSERT_NE(figure.root, nullptr);
    EXPECT_EQ(figure.tool.LibraryFolder(), folder.path + "/" + row.library);
    // Searches inside the lines instead of comparing them whole, so the rows need not repeat the
    // full message with its line number and value.
    bool logged = false;
    for (const std::string& line : LoaderLines(figure))
      logged |= line.find("is not the name of a folder beside the figure") != std::string::npos;
    EXPECT_EQ(logged, row.logged);
  }
}
