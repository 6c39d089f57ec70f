// The OBJ reader on inline texts: counts, names, converted positions and log lines per row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "platform/LogWindowMaker.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LogCollector.h"
#include "support/ScopedSettings.h"

namespace {

// Deletes the meshes a test got from the reader.
struct MeshList {
  // The reader appends to this list through its address. Whatever it appends is owned here, so a
  // test must not delete a mesh itself.
  MyList<DynamicMesh*> list;
  ~MeshList() {
    // Only the mesh is deleted, not the node that holds it, so node->next can still be read
    // afterwards.
    for (auto* node = list.first; node; node = node->next) delete node->value;
  }
  // Copies the pointers in list order, which lets tests index the meshes. They stay owned by the
  // list and dangle once this object is gone.
  std::vector<DynamicMesh*> Meshes() const {
    std::vector<DynamicMesh*> result;
    for (auto* node = list.first; node; node = node->next) result.push_back(node->value);
    return result;
  }
};

// The first triangle of one mesh, by corner.
struct Corners {
  int mesh = -1;  // -1: not checked
  // Positions as stored in the mesh, after the turn from Y up to Z up: the file's (x, y, z)
  // becomes (x, -z, y), so "v 1 2 3" is expected as (1, -3, 2).
  V3D a{}, b{}, c{};
  // Normal of corner a alone, turned the same way as positions. Rows whose first corner names no
  // normal expect kZero here.
  V3D normalA{};
};

// One row of the table. The vectors names, vertices and triangles run in parallel with one entry
// per expected mesh, in list order, so they must have equal lengths. An empty file still expects
// one mesh with an empty name and zero counts.
struct ObjCase {
  const char* name;
  std::string text;
  std::vector<std::string> names;
  std::vector<uint32_t> vertices;
  std::vector<uint32_t> triangles;
  std::vector<std::string> objectLines;  // log lines between "Parsing ..." and the time
  Corners first;
};

// Corner fixture: three positions of a right triangle in the z = 0 plane of the file.
const std::string kTri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
// 26 + 14 = 40 characters, longer than the 29 a mesh name keeps. The row using it expects the cut
// name in the mesh but all 40 characters in the log line.
const std::string kLong40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

std::string Repeat(const std::string& piece, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += piece;
  return result;
}

// Vertex i lies at (i, i * i, 0), so a position tells which index was read: "010" must give vertex
// 10, stored as (10, 0, 100), where an octal reading would give vertex 8 at (8, 0, 64). Points on
// a parabola are never three on a line, so a face of three different vertices is not dropped as
// degenerate.
std::string TenVertices() {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "v " + std::to_string(i) + " " + std::to_string(i * i) + " 0\n";
  return text;
}

// Vertex counts are those after merging. In "three face forms" the two faces with normals share 3
// vertices and the face without normals adds 3 with a zero normal, which makes 6 for 3 triangles.
// An index that names no vertex, such as 9 of 8, 0 or a huge negative one, gives a corner at the
// origin instead of dropping the face. The six bad numbers of the last row are 1e40, -1e40, nan,
// inf, -inf and the nan in "vn"; 1e-30 is not counted.
std::vector<ObjCase> Cases() {
  // Long enough to pass two limits at once: the mesh keeps 29 characters of the name, and the log
  // line is expected to end after 1023 characters, without its closing quote and dots.
  const std::string longName = Repeat("n", 5000);
  return {
      {"conversion of v and vn", "v 1 2 3\nv 4 5 7\nv 2 9 1\nvn 0 1 0\nf 1//1 2//1 3//1\n", {""},
       {3}, {1}, {}, {0, {1, -3, 2}, {4, -7, 5}, {2, -1, 9}, {0, 0, 1}}},
      {"no object line", kTri + "f 1 2 3\n", {""}, {3}, {1}, {}, {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"two objects number across", "o Arm\n" + kTri + "f 1 2 3\no Leg\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\nf 1 5 6\n",
       {"Arm", "Leg"}, {3, 4}, {1, 2}, {"Parsing obj: \"Arm\"...", "Parsing obj: \"Leg\"..."},
       {1, {0, -1, 0}, {1, -1, 0}, {0, -1, 1}, kZero}},
      {"40-character name", "o " + kLong40 + "\n" + kTri + "f 1 2 3\n", {kLong40.substr(0, 29)}, {3}, {1},
       {"Parsing obj: \"" + kLong40 + "\"..."}, {}},
      {"quad gives two triangles", kTri + "v 1 1 0\nf 1 2 4 3\n", {""}, {4}, {2}, {},
       {0, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, kZero}},
      {"pentagon fan", kTri + "v 1 1 0\nv 0.5 2 0\nf 1 2 4 5 3\n", {""}, {5}, {3}, {}, {}},
      {"three face forms", kTri + "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nf 1//1 2//2 3//3\nf 1/7/1 2/8/2 3/9/3\nf 1 2 3\n",
       {""}, {6}, {3}, {}, {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
      {"mixed forms in one line", kTri + "vn 0 0 1\nf 1 2/5 3//1\n", {""}, {3}, {1}, {},
       {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"v/vt corners", kTri + "vt 0 0\nf 1/1 2/1 3/1\n", {""}, {3}, {1}, {}, {}},
      {"negative indices count back", kTri + "f -3 -2 -1\nv 5 5 0\nf -3 -2 -1\n", {""}, {4}, {2}, {},
       {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"index past the end", Repeat("v 1 0 0\n", 7) + "v 0 1 0\nf 1 8 9\n", {""}, {3}, {1}, {},
       {0, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, kZero}},
      {"zero index", kTri + "f 0 2 3\n", {""}, {3}, {1}, {}, {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"last line without line end", kTri + "f 1 2 3", {""}, {3}, {1}, {}, {}},
      {"CRLF line ends", "o Arm\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", {"Arm"}, {3}, {1},
       {"Parsing obj: \"Arm\"..."}, {}},
      {"lone CR line ends", "o Leg\rv 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3\r", {"Leg"}, {3}, {1},
       {"Parsing obj: \"Leg\"..."}, {}},
      {"byte-order mark", "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", {""}, {3}, {1}, {},
       {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"g-named parts", "g Arm\n" + kTri + "f 1 2 3\ng Leg\nf 3 2 1\n", {"Arm", "Leg"}, {3, 3}, {1, 1},
       {"Parsing obj: \"Arm\"...", "Parsing obj: \"Leg\"..."}, {}},
      {"o and g: g ignored", "o Arm\n" + kTri + "g sub\nf 1 2 3\no Leg\ng other\nf 3 2 1\n", {"Arm", "Leg"},
       {3, 3}, {1, 1}, {"Parsing obj: \"Arm\"...", "Parsing obj: \"Leg\"..."}, {}},
      {"vertex colours ignored", "v 1 2 3 0.5 0.25 1\nv 4 5 7 1 1 1\nv 2 9 1 0 0 0\nf 1 2 3\n", {""}, {3}, {1}, {},
       {0, {1, -3, 2}, {4, -7, 5}, {2, -1, 9}, kZero}},
      {"leading blank and capital V ignored", "v 0 0 0\n v 7 7 7\nV 8 8 8\nv 1 0 0\n\tv 9 9 9\nv 0 1 0\nf 1 2 3\n",
       {""}, {3}, {1}, {}, {0, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, kZero}},
      {"tabs separate", "v\t0\t0\t0\nv 1\t0 0\nv 0 1 0\nf\t1\t2 \t3\no\tArm\n", {"Arm"}, {3}, {1},
       {"Parsing obj: \"Arm\"..."}, {}},
      {"010 is ten", TenVertices() + "f 010 2 3\n", {""}, {3}, {1}, {},
       {0, {10, 0, 100}, {2, 0, 4}, {3, 0, 9}, kZero}},
      {"hex index is no corner", TenVertices() + "f 0x10 2 3\nf 1 2 3 0x4\n", {""}, {3}, {1}, {},
       {0, {1, 0, 1}, {2, 0, 4}, {3, 0, 9}, kZero}},
      {"5000-character lines", "# " + Repeat("f 1 2 3 v 1 1 1 ", 320) + "\no " + longName + "\n" + kTri + "f 1 2 3\n",
       {longName.substr(0, 29)}, {3}, {1}, {("Parsing obj: \"" + longName).substr(0, 1023)}, {}},
      {"short lines", "v 1\nv 0 1\nvn\nv 0 0 1\nf 1 2\nf 1\nfo 1 2 3\nf 1 2 3\n", {""}, {3}, {1}, {},
       {0, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, kZero}},
      {"o without a name", "o\n" + kTri + "f 1 2 3\no Leg\nf 1 2 3\n", {"", "Leg"}, {3, 3}, {1, 1},
       {"Parsing obj: \"\"...", "Parsing obj: \"Leg\"..."}, {}},
      {"degenerate face dropped", kTri + "f 1 1 2\nf 1 2 3\n", {""}, {3}, {1}, {}, {}},
      {"empty file", "", {""}, {0}, {0}, {}, {}},
      // Found by the fuzzer: negating the most negative index overflowed.
      {"huge negative indices name no vertex",
       "v 1 1 1\nv 1 0 0\nv 0 1 0\nf 1 -99999999999999999 3\nf 1 -9223372036854775808 3\n", {""},
       {3}, {1}, {}, {0, {1, -1, 1}, {0, 0, 0}, {0, 0, 1}, kZero}},
      {"numbers out of range or not finite read as 0",
       "v 1e40 2 3\nv -1e40 nan 1\nv inf 1 -inf\nvn nan 0 1\nv 1e-30 0 0\nf 1//1 2//1 3//1\n", {""}, {3},
       {1}, {"Error: 6 numbers in \"test.obj\" are out of range or not finite, read as 0"},
       {0, {0, -3, 2}, {0, -1, 0}, {0, 0, 1}, {0, -1, 0}}},
  };
}

// The one-pass path (no workers) and the path in pieces on 1, 2 and 5 workers.
struct ParsePath {
  const char* name;
  // With 0 the text is read in one pass, however low the size threshold is set.
  unsigned workers;
};
const ParsePath kParsePaths[] = {{"one pass", 0}, {"pieces, 1 worker", 1},
                                 {"pieces, 2 workers", 2}, {"pieces, 5 workers", 5}};

}  // namespace

TEST(ObjReader, TableOfInlineTexts) {
  // Lowers the size from which a text is read in pieces to 0. The rows are mostly a few dozen
  // bytes, and this makes them take the path in pieces whenever there are workers.
  ScopedObjParallelParseBytes everyText(0);
  for (const ParsePath& path : kParsePaths) {
    SCOPED_TRACE(path.name);
    // Lives for one round of the loop, so each path starts with its own number of workers.
    ScopedSharedWorkers workers(path.workers);
    for (const ObjCase& row : Cases()) {
      SCOPED_TRACE(row.name);
      MeshList meshes;
      LogCollector log;
      // The name "test.obj" is only a label for the log here, as the text comes from memory. With
      // a list given, no target mesh is passed.
      LoadObjText(row.text.data(), row.text.size(), "test.obj", nullptr, &meshes.list, &log);
      std::vector<DynamicMesh*> got = meshes.Meshes();
      // Must stop the test on a mismatch, since the loop below uses the same index for the row's
      // vectors.
      ASSERT_EQ(got.size(), row.names.size());
      for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // The reader has to end the creation of each mesh, including one that got no triangles.
        EXPECT_FALSE(got[i]->creating);
        EXPECT_EQ(got[i]->name, row.names[i]);
        EXPECT_EQ(got[i]->vertexCount, row.vertices[i]);
        EXPECT_EQ(got[i]->triangleCount, row.triangles[i]);
      }
      if (row.first.mesh >= 0) {
        Vertex a, b, c;
        // Triangle 0 is the first face that was kept, so in rows with dropped faces it need not
        // come from the first "f" line.
        got[row.first.mesh]->GetTriangle(0, a, b, c);
        ExpectNear(a.position, row.first.a);
        ExpectNear(b.position, row.first.b);
        ExpectNear(c.position, row.first.c);
        ExpectNear(a.normal, row.first.normalA);
      }
      const std::vector<std::string>& lines = log.Lines();
      // The two extra lines are the opening "Parsing ..." line and the closing time line. The
      // check stops the test before lines is indexed.
      ASSERT_EQ(lines.size(), row.objectLines.size() + 2);
      EXPECT_EQ(lines.front(), "Parsing \"test.obj\"...");
      for (size_t i = 0; i < row.objectLines.size(); ++i) EXPECT_EQ(lines[i + 1], row.objectLines[i]);
      // rfind with position 0 can only match at the very start, which makes this a starts-with
      // test. The time itself differs from run to run, so just the text around it is compared.
      EXPECT_EQ(lines.back().rfind("Time for loading:", 0), 0u) << lines.back();
      EXPECT_EQ(lines.back().substr(lines.back().size() - 5), " msec");
      // Progress is counted in bytes of the text and has to end exactly at its size, also with a
      // byte-order mark, a last line without line end, or no text at all.
      EXPECT_EQ(log.RangeHigh(), static_cast<int32_t>(row.text.size()));
      EXPECT_EQ(log.Position(), static_cast<int32_t>(row.text.size()));
    }
  }
}

TEST(ObjReader, FileMatchesTextAndReportsSize) {
  // Mixes CRLF and LF and leaves the last line without an end. The face of Leg uses vertices 1 and
  // 2 from Arm and its own vertex 4, so numbering must run on across objects.
  const std::string text = "o Arm\r\n" + kTri + "f 1 2 3\r\no Leg\nv 0 0 1\nf 1 2 4";
  std::string path = testing::TempDir() + "/karvel_objreader.obj";
  // Binary mode keeps the line ends as written, so the file size equals text.size(), which the
  // range check below relies on.
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  MeshList meshes;
  LogCollector log;
  LoadObj(path.c_str(), nullptr, &meshes.list, &log);
  std::vector<DynamicMesh*> got = meshes.Meshes();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[0]->name, "Arm");
  EXPECT_STREQ(got[1]->name, "Leg");
  EXPECT_EQ(got[0]->triangleCount, 1u);
  EXPECT_EQ(got[1]->triangleCount, 1u);
  // The opening line, one line for each of the two objects, and the time.
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[0], "Parsing \"" + path + "\"...");
  EXPECT_EQ(log.RangeHigh(), static_cast<int32_t>(text.size()));
  std::remove(path.c_str());
}

TEST(ObjReader, UnopenableFileLeavesOneEmptyMeshSilently) {
  // The empty path has to behave like a missing file.
  const char* paths[] = {"/nonexistent/karvel/none.obj", ""};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    MeshList meshes;
    LogCollector log;
    LoadObj(path, nullptr, &meshes.list, &log);
    // A caller with a list gets a mesh even on failure, so it can count on at least one entry
    // here.
    ASSERT_EQ(meshes.Meshes().size(), 1u);
    EXPECT_STREQ(meshes.Meshes()[0]->name, "");
    EXPECT_EQ(meshes.Meshes()[0]->vertexCount, 0u);
    // Not even the opening or the time line is written, unlike for a text that is empty.
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(ObjReader, DirectoryIsNotReadAndGivesAnEmptyMesh) {
  MeshList meshes;
  LogCollector log;
  LoadObj(testing::TempDir().c_str(), nullptr, &meshes.list, &log);
  ASSERT_EQ(meshes.Meshes().size(), 1u);
  EXPECT_EQ(meshes.Meshes()[0]->triangleCount, 0u);
  // The error stands alone, without the "Parsing" and time lines around it.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "Error: \"" + testing::TempDir() + "\" is not a regular file!");
}

TEST(ObjReader, Utf16IsRefusedWithOneLine) {
  // Both hold a byte-order mark and "v 1", in little-endian and then big-endian order. The
  // explicit length 8 is needed because the literals contain zero bytes, at which the plain string
  // constructor would stop. "\0001" is the octal escape \000 followed by the digit 1.
  const std::string texts[] = {std::string("\xFF\xFEv\0 \0001\0", 8), std::string("\xFE\xFF\0v\0 \0001", 8)};
  for (const std::string& text : texts) {
    MeshList meshes;
    LogCollector log;
    LoadObjText(text.data(), text.size(), "wide.obj", nullptr, &meshes.list, &log);
    ASSERT_EQ(meshes.Meshes().size(), 1u);
    EXPECT_EQ(meshes.Meshes()[0]->vertexCount, 0u);
    // The refusal comes second of three lines, so a line is logged before and after it, as for a
    // text that is read.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1], "Error: \"wide.obj\" is UTF-16 text, save it as UTF-8");
  }
}

TEST(ObjReader, WithoutListAllObjectsGoIntoTheGivenMesh) {
  const std::string text = "o Arm\n" + kTri + "f 1 2 3\no Leg\nv 0 0 1\nf 1 2 4\n";
  DynamicMesh mesh;
  LogCollector log;
  // The mesh is handed over fresh, without BeginCreate; the reader opens and ends its creation
  // itself.
  LoadObjText(text.data(), text.size(), "one.obj", &mesh, nullptr, &log);
  // Each object line renames the mesh, so the last name stays. The two faces share vertices 1 and
  // 2 although they belong to different objects, which leaves 4 vertices instead of 6.
  EXPECT_STREQ(mesh.name, "Leg");
  EXPECT_EQ(mesh.triangleCount, 2u);
  EXPECT_EQ(mesh.vertexCount, 4u);
  EXPECT_FALSE(mesh.creating);
}

namespace {
// The maker the program registers at start-up is whatever makes its window.
using ScopedLogWindowMaker = ScopedSetting<LogWindowMaker, CurrentLogWindowMaker, SetLogWindowMaker>;

// A stand-in for the loading window: the reader deletes its own log, so what it was told is
// kept in lastWindow then.
LogCollector lastWindow;
// The maker takes no arguments, so its calls are counted in a global, which the test resets before
// each way of loading.
int windowsMade = 0;
class RecordedWindow : public LogCollector {
 public:
  // Copies the LogCollector part, which still exists while this destructor runs. If the reader
  // failed to delete its window, lastWindow would stay as reset and the checks on it would fail.
  ~RecordedWindow() override { lastWindow = *this; }
};
LogSink* MakeRecordedWindow() {
  ++windowsMade;
  // Ownership passes to the caller: the reader deletes the window when it is done.
  return new RecordedWindow;
}
}  // namespace

TEST(ObjReader, WithoutLogTheRegisteredWindowIsOpenedWaitedOnAndDeleted) {
  const std::string text = "o Arm\n" + kTri + "f 1 2 3\n";
  TempFolder folder;
  const std::string path = folder.Write("own.obj", text);
  struct Way {
    const char* name;
    bool fromFile;
  };
  for (const Way& way : {Way{"file", true}, Way{"memory", false}}) {
    SCOPED_TRACE(way.name);
    ScopedLogWindowMaker maker(MakeRecordedWindow);
    windowsMade = 0;
    // Without the reset, the second way could pass on what the first one recorded.
    lastWindow = LogCollector();
    MeshList meshes;
    if (way.fromFile) {
      EXPECT_TRUE(LoadObj(path.c_str(), nullptr, &meshes.list, nullptr));
    } else {
      // The path serves as the label, so both ways must log the same opening line.
      LoadObjText(text.data(), text.size(), path.c_str(), nullptr, &meshes.list, nullptr);
    }
    // The reader has already deleted its window when it returns, so lastWindow is complete from
    // here on.
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(lastWindow.Opens(), 1);
    EXPECT_EQ(lastWindow.Title(), "Loading Obj...");
    EXPECT_EQ(lastWindow.Waits(), 1);
    ASSERT_EQ(lastWindow.Lines().size(), 3u);
    EXPECT_EQ(lastWindow.Lines()[0], "Parsing \"" + path + "\"...");
    EXPECT_EQ(lastWindow.Lines()[1], "Parsing obj: \"Arm\"...");
    EXPECT_EQ(lastWindow.Lines()[2].rfind("Time for loading:", 0), 0u);
    EXPECT_EQ(lastWindow.RangeHigh(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(lastWindow.Position(), static_cast<int32_t>(text.size()));

    // A log handed in is used alone.
    LogCollector given;
    MeshList more;
    LoadObjText(text.data(), text.size(), "given.obj", nullptr, &more.list, &given);
    // The maker is still registered, so an unchanged count shows that no window was made for this
    // call. The reader also neither opens nor waits on a log it was given.
    EXPECT_EQ(windowsMade, 1);
    EXPECT_EQ(given.Lines().size(), 3u);
    EXPECT_EQ(given.Opens(), 0);
    EXPECT_EQ(given.Waits(), 0);
  }
}

TEST(ObjReader, WithoutLogOrMakerReportsNowhere) {
  // With no maker and no log the reader has nowhere to report to, and the load must still work.
  ScopedLogWindowMaker none(nullptr);
  const std::string text = "o Arm\n" + kTri + "f 1 2 3\n";
  MeshList meshes;
  // Capturing starts just before the load and ends in GetCapturedStdout, so the output compared is
  // that of the reader alone.
  testing::internal::CaptureStdout();
  LoadObjText(text.data(), text.size(), "quiet.obj", nullptr, &meshes.list, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(meshes.Meshes().size(), 1u);
  EXPECT_STREQ(meshes.Meshes()[0]->name, "Arm");
  EXPECT_EQ(meshes.Meshes()[0]->triangleCount, 1u);
}

TEST(ObjReader, OwnWindowWithoutDisplayReturns) {
  // No GL context here: the reader's own window stays closed and the wait returns at once.
  const std::string text = kTri + "f 1 2 3\n";
  MeshList meshes;
  // No maker is set here, so the call runs with whatever the test program has registered. A wait
  // that never ended would show as a hang.
  LoadObjText(text.data(), text.size(), "own.obj", nullptr, &meshes.list, nullptr);
  ASSERT_EQ(meshes.Meshes().size(), 1u);
  EXPECT_EQ(meshes.Meshes()[0]->triangleCount, 1u);
}

TEST(ObjReader, FileInPiecesMatchesMemory) {
  // Several megabytes: lines cross the reader's piece boundaries, one comment line is longer
  // than a piece, and the line ends mix CRLF, CR and LF.
  std::string text = "\xEF\xBB\xBFo First\r\n";
  const char* ends[] = {"\n", "\r\n", "\r"};
  int vertex = 0;
  for (int part = 0; part < 3; ++part) {
    if (part > 0) text += "o Part" + std::to_string(part) + ends[part];
    for (int i = 0; i < 30000; ++i) {
      // Neighbouring vertices can lie on one line: the first three of a part are (0, 0.5), (1,
      // 37.5) and (2, 74.5), and the face made of them has no area. The triangle counts are
      // therefore checked only against a lower bound and against each other.
      text += "v " + std::to_string(i % 97) + " " + std::to_string(i * 37 % 101) + ".5 " +
              std::to_string(part) + ends[i % 3];
      ++vertex;
      // Counts back from the vertices read so far. At i = 0 of the later parts, -2 and -3 reach
      // vertices of the part before, so these faces need the numbering to go on across objects and
      // pieces.
      if (vertex >= 3 && i % 2 == 0) text += "f -1 -2 -3" + std::string(ends[(i / 2) % 3]);
    }
    // With 1500002 bytes this line is also over the limit of 1048576 bytes for one line, so both
    // ways of loading have to get past it and find the next line end.
    if (part == 1) text += "# " + std::string(1500000, 'c') + "\n";
  }
  std::string path = testing::TempDir() + "/karvel_objreader_pieces.obj";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  MeshList fromFile, fromText;
  LogCollector fileLog, textLog;
  LoadObj(path.c_str(), nullptr, &fromFile.list, &fileLog);
  // Given the path as its label, so that both logs speak of the same name.
  LoadObjText(text.data(), text.size(), path.c_str(), nullptr, &fromText.list, &textLog);
  // Removed before the first check that can leave the test, so a failure leaves no large file
  // behind.
  std::remove(path.c_str());

  std::vector<DynamicMesh*> a = fromFile.Meshes(), b = fromText.Meshes();
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (size_t m = 0; m < a.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_STREQ(a[m]->name, b[m]->name);
    EXPECT_GT(a[m]->triangleCount, 5000u);
    // The counts must agree before the loops below index both meshes by the sizes of the first.
    ASSERT_EQ(a[m]->vertexCount, b[m]->vertexCount);
    ASSERT_EQ(a[m]->triangleCount, b[m]->triangleCount);
    for (uint32_t v = 0; v < a[m]->vertexCount; ++v) {
      // Compared exactly, since both ways read the same digits. ASSERT ends at the first
      // difference instead of reporting thousands.
      ASSERT_EQ(a[m]->vertices[v].position, b[m]->vertices[v].position) << v;
    }
    for (uint32_t i = 0; i < 3 * a[m]->triangleCount; ++i) ASSERT_EQ(a[m]->indices[i], b[m]->indices[i]);
  }
  EXPECT_STREQ(a[0]->name, "First");
  // Only the number of lines is compared, because the time lines may differ.
  EXPECT_EQ(fileLog.Lines().size(), textLog.Lines().size());
  EXPECT_EQ(fileLog.Position(), static_cast<int32_t>(text.size()));
}

TEST(ObjReader, LinesLongerThanTheBoundAreSkippedByNumberOnEveryPath) {
  const size_t bound = 1 << 20;
  // Line 3 fits the reader's buffer, line 6 (with a CRLF end) does not; line 8 is exactly
  // as long as the bound and is read.
  const std::string text = "o A\nv 0 0 0\nv " + std::string(bound + 500000, '1') +
                           "\nv 1 0 0\nv 0 1 0\n" + std::string(3 * bound, 'x') +
                           "\r\nf 1 2 3\n#" + std::string(bound - 1, 'c') + "\nv 0 0 1\nf 1 2 4\n" +
                           std::string(bound + 1, 'y');
  TempFolder folder;
  const std::string path = folder.Write("long_lines.obj", text);
  const std::vector<std::string> wanted = {
      "Error at line 3 of \"" + path + "\": longer than 1048576 bytes, skipped",
      "Error at line 6 of \"" + path + "\": longer than 1048576 bytes, skipped",
      "Error at line 11 of \"" + path + "\": longer than 1048576 bytes, skipped"};
  struct Path {
    const char* name;
    unsigned workers;
    // Size from which the text is read in pieces: 0 together with workers forces pieces, while the
    // rows without workers read in one pass.
    size_t parallelBytes;
    bool fromFile;
  };
  const Path paths[] = {{"file, one thread", 0, 1 << 20, true},
                        {"file, in pieces", 3, 0, true},
                        {"memory, in pieces", 3, 0, false},
                        {"memory, one pass", 0, 1 << 20, false}};
  for (const Path& row : paths) {
    SCOPED_TRACE(row.name);
    ScopedSharedWorkers workers(row.workers);
    ScopedObjParallelParseBytes bytes(row.parallelBytes);
    MeshList meshes;
    LogCollector log;
    if (row.fromFile) {
      // Skipped lines do not make the load fail.
      EXPECT_TRUE(LoadObj(path.c_str(), nullptr, &meshes.list, &log));
    } else {
      LoadObjText(text.data(), text.size(), path.c_str(), nullptr, &meshes.list, &log);
    }
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
      // Keeps just the error lines, as the log also holds the opening, object and time lines.
      if (line.rfind("Error", 0) == 0) errors.push_back(line);
    }
    EXPECT_EQ(errors, wanted);
    ASSERT_EQ(meshes.Meshes().size(), 1u);
    // Both faces resolve against the four short "v" lines.
    EXPECT_EQ(meshes.Meshes()[0]->triangleCount, 2u);
    EXPECT_EQ(meshes.Meshes()[0]->vertexCount, 4u);
  }
}
