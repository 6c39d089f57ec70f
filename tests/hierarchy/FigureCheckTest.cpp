// --check on figure files with the mistakes the loader passes over in silence: one row per
// mistake, with the warnings it must give (and a clean file that must give none).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/FigureSkeleton.h"
#include "export/GlbWriter.h"
#include "hierarchy/FigureCheck.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/RunCommand.h"

namespace {
// a and b apart along x; c overlaps a.
std::string PartsObj() {
  ObjBuilder obj;
  obj.Box("a", {0, 0, 0}, {2, 2, 2});
  obj.Box("b", {4, 0, 0}, {6, 2, 2});
  // c spans x 1 to 3, so it shares x 1 to 2 with a and stops 1 short of b. Its y and z lie inside
  // a's, so a and c are the one pair that can overlap at rest.
  obj.Box("c", {1, 0.5f, 0.5f}, {3, 1.5f, 1.5f});
  return obj.text;
}

// One row of the table: a figure body and the exact list of warnings it must give, an empty list
// meaning none at all.
struct CheckCase {
  const char* name;
  std::string body;  // inside <root source="parts.obj">, starting on line 2
  // Compared as a whole list, so the order counts as well as the text: what CheckFigureFile finds
  // comes first, then what CheckFigureTree finds.
  std::vector<std::string> warnings;
};

// Gives a childless part its end, so that a row about another mistake does not also draw the
// kNoDragB warning. This and kNoDragB must stay above kCases, which copies both while the file's
// constants are set up in order.
const std::string kEnd = "<direction x=\"1\"/>";
const std::string kNoDragB =
    "Warning: part \"b\" has no children and no direction: its end cannot be dragged (give it a "
    "direction element)";

const CheckCase kCases[] = {
    {"a clean file", "<model name=\"a\">\n<model name=\"b\">" + kEnd + "</model>\n</model>\n", {}},
    {"centre for center",
     "<model name=\"a\"><group>\n<groupmember name=\"b\" centre=\"1\"/>" + kEnd +
         "</group></model>\n",
     {"Warning at line 3: attribute \"centre\" of groupmember is not known and is not read; the "
      "known spelling is \"center\""}},
    {"collision after name",
     "<model name=\"a\">\n<model name=\"b\" collision=\"false\">" + kEnd + "</model></model>\n",
     {"Warning at line 3: \"collision\" after \"name\" in a model is not read: write it before "
      "\"name\""}},
    {"a named group",
     "<model name=\"a\">\n<group name=\"arm\"><groupmember name=\"b\"/>" + kEnd +
         "</group></model>\n",
     {"Warning at line 3: a group takes no attributes: \"name\" is not read"}},
    {"element names misspelt or in other case",
     "<model name=\"a\">\n<Model name=\"c\"/>\n<model name=\"b\">" + kEnd +
         "<direktion x=\"1\"/></model>\n</model>\n",
     {"Warning at line 3: element \"Model\" is not known and is skipped; the known spelling is "
      "\"model\"",
      "Warning at line 4: element \"direktion\" is not known and is skipped; the known spelling "
      "is \"direction\""}},
    {"attribute names in other case and unknown ones",
     "<model Name=\"x\" colour=\"red\" name=\"a\">\n<model name=\"b\">" + kEnd +
         "</model></model>\n",
     {"Warning at line 2: attribute \"Name\" of model is not known and is not read; the known "
      "spelling is \"name\"",
      "Warning at line 2: attribute \"colour\" of model is not known and is not read"}},
    {"a limits attribute misspelt",
     "<model name=\"a\">\n<model name=\"b\">" + kEnd +
         "<limits x=\"0 150\" Z=\"0 0\" w=\"1 2\"/></model>\n</model>\n",
     {"Warning at line 3: attribute \"Z\" of limits is not known and is not read; the known "
      "spelling is \"z\"",
      "Warning at line 3: attribute \"w\" of limits is not known and is not read"}},
    {"true and false spelt otherwise",
     "<model collision=\"yes\" name=\"a\">\n<group><groupmember name=\"b\" "
     "collision=\"TRUE\" center=\"0\"/>" + kEnd + "</group></model>\n",
     {"Warning at line 2: collision \"yes\" counts as false: only \"true\" and \"1\" are true",
      "Warning at line 3: collision \"TRUE\" counts as false: only \"true\" and \"1\" are true"}},
    {"a number with a comma",
     "<model name=\"a\">\n<model name=\"b\"><direction x=\"1,5\"/></model></model>\n",
     {"Warning at line 3: direction x \"1,5\" is not a plain number; it is read as 1"}},
    {"up and front on a second root element",
     "<model name=\"a\">\n<root up=\"z\"/><model name=\"b\">" + kEnd + "</model></model>\n",
     {"Warning at line 3: up of a root element other than the first is not read"}},
    {"unit on a second root element",
     "<model name=\"a\">\n<root unit=\"0.1\"/><model name=\"b\">" + kEnd + "</model></model>\n",
     {"Warning at line 3: unit of a root element other than the first is not read"}},
    {"poses on a second root element",
     "<model name=\"a\">\n<root poses=\"shared.poses\"/><model name=\"b\">" + kEnd + "</model></model>\n",
     {"Warning at line 3: poses of a root element other than the first is not read"}},
    {"parts that overlap at rest",
     "<model name=\"a\">\n<model name=\"c\">" + kEnd + "</model></model>\n",
     {"Warning: parts \"a\" and \"c\" overlap at rest: with collisions on (F2), once moved apart "
      "they cannot come back to the rest pose (set collision=\"false\" on one of them)"}},
    {"overlap without collision is fine",
     "<model name=\"a\">\n<model collision=\"false\" name=\"c\">" + kEnd + "</model></model>\n",
     {}},
    {"an end without direction", "<model name=\"a\">\n<model name=\"b\"/></model>\n", {kNoDragB}},
};

TEST(FigureCheck, WarnsAboutWhatTheLoaderPassesOver) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  for (const CheckCase& row : kCases) {
    SCOPED_TRACE(row.name);
    const std::string path =
        folder.Write("figure.xml", "<root source=\"parts.obj\">\n" + row.body + "</root>\n");
    // The file check reads the path alone, but the tree check needs the description that loading
    // fills in, so the figure is loaded first.
    LoggedFigure figure(path.c_str());
    std::vector<std::string> warnings = CheckFigureFile(path.c_str());
    const std::vector<std::string> tree = CheckFigureTree(figure.description);
    warnings.insert(warnings.end(), tree.begin(), tree.end());
    // Equality of the whole lists makes an extra warning fail the row just as a missing one does.
    EXPECT_EQ(warnings, row.warnings);
  }
}

// Runs the real binary with --check and looks at two things apart: the exit status and the last
// line printed.
TEST(FigureCheck, ExitStatusSaysWhetherAnythingWasFound) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  struct Row {
    const char* file;
    std::string body;
    int status;
    const char* lastLine;
  };
  // The status is not just the warning count: broken.xml leaves its model element open, which ends
  // in status 1 although the last line still says 0 warnings. The warned row also holds the
  // singular, "1 warning".
  const Row rows[] = {
      {"clean.xml", "<model name=\"b\">" + kEnd + "</model>", 0, "0 warnings\n"},
      {"warned.xml", "<model name=\"b\"/>", 1, "1 warning\n"},
      {"broken.xml", "<model name=\"b\">", 1, "0 warnings\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const std::string path =
        folder.Write(row.file, "<root source=\"parts.obj\">" + row.body + "</root>");
    std::string out;
    // The display variables are removed so that the run cannot lean on a window system. Standard
    // error is joined to the output, so a failing row shows both, and the quotes keep paths with
    // spaces whole.
    const int status = RunCommand("env -u DISPLAY -u SDL_VIDEODRIVER '" +
                                      std::string(KARVEL_BINARY) + "' --check '" + path +
                                      "' 2>&1",
                                  &out);
    EXPECT_EQ(status, row.status) << out;
    const std::string tail = row.lastLine;
    // The size is tested first because the subtraction is unsigned: with output shorter than the
    // tail it would wrap round to a huge position and compare would throw.
    EXPECT_TRUE(out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0)
        << out;
  }
}
// The exports are in metres: a figure whose unit makes it a giant or a speck there is named,
// with its height.
TEST(FigureCheck, WarnsAboutAFigureThatWouldExportTooTallOrTooShort) {
  TempFolder folder;
  ObjBuilder obj;
  // The height runs along z, from 0 to 40 units; the export height is this times the metres per
  // unit.
  obj.Box("body", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 40.0f});
  folder.Write("tall.obj", obj.text);
  const std::string tallWarning =
      "Warning: the figure would export 40 m tall, taller than 3 m: one of its units is 1 m "
      "(give the root element a unit attribute, metres per unit)";
  struct Row {
    const char* name;
    // Pasted straight after the source attribute, hence the leading space in each value that is
    // not empty.
    const char* rootAttributes;
    std::vector<std::string> warnings;
  };
  // The height is 40 times the unit: 0.05 gives 2 m and 0.0725 gives 2.9 m, just under the 3 m
  // limit, while 0.00025 gives 0.01 m, below the 5 cm one. No unit and unit 1 must give the same
  // warning.
  const Row rows[] = {
      {"40 units, no unit", "", {tallWarning}},
      {"40 units of 1 m given", " unit=\"1\"", {tallWarning}},
      {"40 units of 5 cm: 2 m", " unit=\"0.05\"", {}},
      {"40 units of 0.25 mm: 1 cm", " unit=\"0.00025\"",
       {"Warning: the figure would export 0.01 m tall, shorter than 5 cm: one of its units is "
        "0.00025 m (give the root element a unit attribute, metres per unit)"}},
      {"40 units of 7.25 cm: 2.9 m", " unit=\"0.0725\"", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The direction keeps the lone childless part from adding a warning of its own to the list
    // compared below.
    const std::string path =
        folder.Write("tall.xml", std::string("<root source=\"tall.obj\"") + row.rootAttributes +
                                     "><model name=\"body\"><direction y=\"1\"/></model></root>\n");
    LoggedFigure figure(path.c_str());
    ASSERT_FALSE(figure.ErrorLogged());
    EXPECT_EQ(CheckFigureTree(figure.description), row.warnings);
    // The height is a matter for the tree check alone; the file check must accept the unit
    // attribute and stay silent.
    EXPECT_TRUE(CheckFigureFile(path.c_str()).empty());
  }
}

// A glTF file is read in metres: the same 40 units written without a unit are 40 m there.
TEST(FigureCheck, WarnsAboutAGltfFigureThatIsTooTall) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("body", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 40.0f});
  folder.Write("tall.obj", obj.text);
  // The glTF file is made from a loaded XML figure, with no unit given, so its 40 units go out as
  // 40 m.
  LoggedFigure tall(folder.Write("tall.xml", "<root source=\"tall.obj\"><model name=\"body\">"
                                             "<direction y=\"1\"/></model></root>\n").c_str());
  std::string bytes, error;
  // Must succeed before anything is loaded again, since the bytes written to tall.glb come from
  // here.
  ASSERT_TRUE(EncodeGlb(CollectSkeleton(tall.root, tall.tool), nullptr, &bytes, &error)) << error;
  LoggedFigure figure(folder.Write("tall.glb", bytes).c_str());
  ASSERT_FALSE(figure.ErrorLogged());
  // With false as second argument the expected warning ends by saying that glTF is read in metres,
  // in place of the advice to set a unit attribute.
  const std::vector<std::string> warnings = CheckFigureTree(figure.description, false);
  // Searched for rather than compared as a list, so other warnings about the re-read figure do not
  // fail the test.
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Warning: the figure would export 40 m tall, taller than 3 m: a glTF file is "
                      "read in metres"),
            warnings.end());
}

// A unit that is not a positive number is an error line, and the figure keeps metres.
TEST(FigureCheck, AUnitThatIsNoLengthIsAnError) {
  TempFolder folder;
  folder.Write("parts.obj", PartsObj());
  // Zero, a negative, a word, a number with text after it, infinity and nothing at all. "0.1m" and
  // "inf" matter most, as a plain number parser could take a value from either.
  for (const char* unit : {"0", "-0.1", "ten", "0.1m", "inf", ""}) {
    SCOPED_TRACE(unit);
    const std::string path = folder.Write(
        "figure.xml", std::string("<root source=\"parts.obj\" unit=\"") + unit +
                          "\"><model name=\"a\"><direction y=\"1\"/></model></root>\n");
    LoggedFigure figure(path.c_str());
    EXPECT_TRUE(figure.ErrorLogged());
    const std::vector<std::string>& lines = figure.progress.Lines();
    const std::string wanted = std::string("Error at line 1: unit \"") + unit +
                               "\" is not a positive number of metres, taken as 1!";
    EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted;
    // The fallback is exactly 1, and the figure must still load: a bad unit is reported but does
    // not cost the user the figure.
    EXPECT_EQ(figure.description.metresPerUnit, 1.0f);
    EXPECT_NE(figure.root, nullptr);
  }
}

// The README's worked example loads without a word and gives the tree the README prints.
TEST(FigureCheck, TheWorkedExampleIsClean) {
  const std::string path = std::string(KARVEL_SOURCE_DIR) + "/docs/figure-example/arm.xml";
  LoggedFigure figure(path.c_str());
  EXPECT_FALSE(figure.ErrorLogged());
  EXPECT_TRUE(CheckFigureFile(path.c_str()).empty());
  EXPECT_TRUE(CheckFigureTree(figure.description).empty());
  // A group prints as one line: its part names and collision flags are listed in the same order,
  // so elbow_ball has no collision and forearm has. Its counts are for both parts together, 48
  // vertices and 24 triangles against 24 and 12 for upper_arm.
  EXPECT_EQ(DescribeFigure(figure.description),
            "model upper_arm pivot 0 0 1.5 direction 0 0 -1 length 1.8 vertices 24 triangles 12 "
            "collision yes\n"
            "  group elbow_ball,forearm pivot 0 0 3.3 direction 0 0 -1 length 3.1 vertices 48 "
            "triangles 24 collision no,yes\n");
}
}  // namespace
