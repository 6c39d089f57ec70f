// Loading on the worker pool against the single-threaded path: the same meshes (vertices,
// indices, collision triangles), the same edge lists, boxes and matrices, the same log lines
// in the same order, and the same outlines from random eyes afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/OutlineRender.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "support/LoggedFigure.h"
#include "ui/ProgressLogDialog.h"
#include "platform/WorkerPool.h"
#include "support/FigureFiles.h"
#include "support/ScopedSettings.h"
#include "tools/lib/BenchFigure.h"

namespace {

template <typename T>
void AppendBytes(std::string& out, const T* data, size_t count) {
  out.append(reinterpret_cast<const char*>(data), sizeof(T) * count);
}

// Everything loading leaves behind, as bytes, in tree order.
std::string Snapshot(LoggedFigure& figure) {
  class Leaves : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override { leaves.push_back(&leaf); }
    std::vector<Leaf*> leaves;
  };
  std::string out;
  for (std::string line : figure.progress.Lines()) {
    // The one line that holds a duration.
    if (line.compare(0, 17, "Time for loading:") == 0) line = "Time for loading";
    out += line + "\n";
  }
  if (!figure.root) return out;
  Leaves leaves;
  figure.root->ForEachLeaf(leaves);
  for (Leaf* leaf : leaves.leaves) {
    const DynamicMesh& mesh = *leaf->mesh;
    out += std::string(leaf->name) + "\n";
    AppendBytes(out, mesh.vertices, mesh.vertexCount);
    AppendBytes(out, mesh.indices, 3 * static_cast<size_t>(mesh.triangleCount));
    for (auto* node = mesh.collisionTriangles.first; node; node = node->next) AppendBytes(out, &node->value, 1);
    for (auto* node = leaf->outline->lines.first; node; node = node->next) AppendBytes(out, &node->value, 1);
    AppendBytes(out, &leaf->box, 1);
    AppendBytes(out, mesh.matrix, 16);
    AppendBytes(out, mesh.inverseMatrix, 16);
  }
  std::vector<Branch*> nodes = {figure.root};
  for (size_t i = 0; i < nodes.size(); ++i) {
    Branch* node = nodes[i];
    AppendBytes(out, node->local, 16);
    AppendBytes(out, &node->direction, 1);
    AppendBytes(out, &node->length, 1);
    for (auto* child = node->Children().first; child; child = child->next) nodes.push_back(child->value);
  }
  return out;
}

// The outline end points of every part after an update from eye.
std::string Outlines(XMLHierarchy& figure, V3D eye) {
  class Drawn : public Branch::LeafFunc {
   public:
    void operator()(Leaf& leaf) override {
      AppendBytes(out, leaf.outline->vertices, static_cast<size_t>(leaf.outline->vertexCount));
    }
    std::string out;
  };
  figure.root->Update(eye, kZero, 0.0f);
  Drawn drawn;
  figure.root->ForEachLeaf(drawn);
  return drawn.out;
}

// Quads, negative and absolute indices, corners without normals, a part in two objects'
// worth of lines, a group with two members, and a mesh no part names.
const char* kMixedObj =
    "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nv 1 1 3\n"
    "vn 0 0 -1\nvn 0 1 0\n"
    "o base\n"
    "f 1//1 4//1 3//1 2//1\n"
    "f -5//2 -4//2 -1//2\nf -4//2 -3//2 -1//2\nf -3//-1 -2//-1 -1//-1\nf 4 1 5\n"
    "o top\n"
    "v 0 4 0\nv 2 4 0\nv 2 6 0\nv 0 6 0\nv 1 5 2\n"
    "f -5 -2 -3 -4\nf 6 7 10\nf 7 8 10\nf 8 9 10\nf 9 6 10\n"
    "o side_a\n"
    "v 3 0 0\nv 4 0 0\nv 4 1 0\nv 3.0004 0 0.0003\nv 3.5 0.5 1\n"
    "vn 1 0 0\nvn 0.0005 0 1\n"
    "f 11//3 12//3 15//4\nf 12//3 13//4 15//3\nf 13//3 14//4 15//3\nf 14//4 11//3 15//3\n"
    "f 11//3 13//3 12//3\n"
    "o side_b\n"
    "f 11//-1 15//-2 13//-1 12//-2\n"
    "o unused\n"
    "f 1 2 3\n";

const char* kMixedXml =
    "<root source=\"mixed.obj\">\n"
    "  <model name=\"base\" collision=\"true\">\n"
    "    <model name=\"top\"><direction x=\"0\" y=\"1\" z=\"0\"/></model>\n"
    "    <group>\n"
    "      <groupmember name=\"side_b\"/>\n"
    "      <groupmember name=\"side_a\" center=\"true\"/>\n"
    "    </group>\n"
    "  </model>\n"
    "</root>\n";

}  // namespace

TEST(ParallelLoad, WorkersLoadWhatTheSingleThreadedPathLoads) {
  TempFolder folder;
  folder.Write("mixed.obj", kMixedObj);
  const std::string mixed = folder.Write("mixed.xml", kMixedXml);
  // The small benchmark figure: 20 closed smooth parts in one file.
  std::string benchObj = folder.path + "/bench.obj";
  ASSERT_TRUE(WriteBenchObj(benchObj, BenchSegments(10000)));
  const std::string bench = folder.Write("bench.xml", BenchFigureXml("bench.obj"));
  folder.Write("bench.obj", "");  // listed for removal; the content is the generator's
  ASSERT_TRUE(WriteBenchObj(benchObj, BenchSegments(10000)));

  for (size_t parseInPieces : {size_t(1) << 20, size_t(0)}) {
  ScopedObjParallelParseBytes pieces(parseInPieces);
  for (const std::string& path : {mixed, bench}) {
    SCOPED_TRACE(path);
    ErrorBoxCapture boxes;
    ScopedSharedWorkers singleThreaded(0);
    LoggedFigure single(path.c_str());
    const std::string expected = Snapshot(single);
    ASSERT_NE(single.root, nullptr);
    EXPECT_FALSE(single.ErrorLogged());
    std::mt19937 random(8);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
    std::vector<V3D> eyes;
    for (int i = 0; i < 6; ++i) eyes.push_back({coordinate(random), coordinate(random), coordinate(random)});
    std::vector<std::string> expectedOutlines;
    for (V3D eye : eyes) expectedOutlines.push_back(Outlines(single, eye));
    for (unsigned workers : {1u, 3u, 8u}) {
      SCOPED_TRACE(workers);
      ScopedSharedWorkers parallelWorkers(workers);
      LoggedFigure parallel(path.c_str());
      EXPECT_EQ(Snapshot(parallel), expected);
      for (size_t i = 0; i < eyes.size(); ++i) EXPECT_EQ(Outlines(parallel, eyes[i]), expectedOutlines[i]);
    }
  }
  }
}

namespace {
// The meshes and log lines of one OBJ text.
std::string ReadText(const std::string& text) {
  MyList<DynamicMesh*> meshes;
  ProgressLogDialog log;
  log.Open("test");
  LoadObjText(text.data(), text.size(), "text.obj", nullptr, &meshes, &log);
  std::string out;
  for (const std::string& line : log.Lines()) {
    if (line.compare(0, 17, "Time for loading:") != 0) out += line + "\n";
  }
  for (auto* node = meshes.first; node; node = node->next) {
    DynamicMesh* mesh = node->value;
    out += std::string(mesh->name) + "\n";
    AppendBytes(out, mesh->vertices, mesh->vertexCount);
    AppendBytes(out, mesh->indices, 3 * static_cast<size_t>(mesh->triangleCount));
    delete mesh;
  }
  return out;
}
}  // namespace

// Texts cut into many small pieces: every line form the reader knows, line ends of all
// kinds (a "\r\n" may fall on a cut), numbers that point before, into and past the pieces.
TEST(ParallelLoad, PiecesParseAsOnePass) {
  const std::string longName(3000, 'n');
  const std::vector<std::string> texts = {
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\nf 1//1 2//1 4//1 3//1\nf -4 -3 -2\n",
      "\xEF\xBB\xBFv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\no A\r\nf 1 2 3\r\no B\r\nv 0 0 1\r\nf 1 2 4\r\nf 3 2 4",
      "v 0 0 0\rv 2 0 0\rv 0 2 0\rf 1 2 3\r",
      "g first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\ng second\nf 3 2 1\ng\nv 1 1 1\nf 1 2 4\n",
      "g one\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no two\ng ignored\nf 1 3 2\nf 9 1 2\nf 010 1 2\n",
      "o " + longName + "\nv 0 0 0 1 0 0\nv 3 0 0\nv 0 3 0\nvt 0 0\nf 1/1 2/1/ 3//\n f 1 2 3\nV 1 1 1\n",
      "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 1 0 0\nvn 0 1 0\nf 1//1 2//2 3//-1\nf -3//-2 -2//-1 -1//-2\n"
      "o X\nv 5 5 5\nv 6 5 5\nv 5 6 5\nv 5 5.0004 5.0002\nf -4 -3 -2 -1\nf 1 -1 -2\nf -9 1 2\n",
      // Bad numbers in several pieces and objects: one count, logged once after the objects.
      "o A\nv 1e40 2 3\nv -1e40 nan 1\nv inf 1 -inf\nvn nan 0 1\nf 1//1 2//1 3//1\no B\n"
      "v 1e-30 0 0\nv 1 1e39 0\nf 1 4 5\no C\nvn 0 -inf 0\nv 0 0 1\nf 4 5 6\n",
      "v 1 1 1\nv 1 0 0\nv 0 1 0\nf 1 -99999999999999999 3\nf 1 -9223372036854775808 3\nf -3 -2 -1\n",
  };
  ScopedObjParallelParseBytes everyText(0);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    ScopedSharedWorkers singleThreaded(0);
    const std::string expected = ReadText(text);
    for (unsigned workers : {1u, 2u, 5u}) {
      ScopedSharedWorkers pieceWorkers(workers);
      EXPECT_EQ(ReadText(text), expected) << workers;
    }
  }
}

// Files through LoadObj with pieces on: a mapped file counts its bad numbers over all pieces
// and logs them once, as one pass does; a folder is no regular file and takes the reading
// path, which logs that it can't be read.
TEST(ParallelLoad, FilesLogBadNumbersAndReadErrorsOnEveryPath) {
  TempFolder folder;
  const std::string obj = folder.Write(
      "bad.obj", "o A\nv 1e40 2 3\nv 0 nan 1\nv 0 1 0\nf 1 2 3\no B\nv inf 0 0\nf 1 2 4\n");
  auto lines = [](const std::string& path) {
    ProgressLogDialog log;
    log.Open("test");
    MyList<DynamicMesh*> meshes;
    LoadObj(path.c_str(), nullptr, &meshes, &log);
    for (auto* node = meshes.first; node; node = node->next) delete node->value;
    std::vector<std::string> out;
    for (const std::string& line : log.Lines()) {
      if (line.compare(0, 17, "Time for loading:") != 0) out.push_back(line);
    }
    return out;
  };
  std::vector<std::string> expected;
  {
    ScopedObjParallelParseBytes onePass(1 << 20);
    ScopedSharedWorkers singleThreaded(0);
    expected = lines(obj);
  }
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(expected[3], "Error: 3 numbers in \"" + obj + "\" are out of range or not finite, read as 0");
  ScopedObjParallelParseBytes everyFile(0);
  for (unsigned workers : {1u, 3u}) {
    SCOPED_TRACE(workers);
    ScopedSharedWorkers pieceWorkers(workers);
    EXPECT_EQ(lines(obj), expected);
    const std::vector<std::string> folderLines = lines(folder.path);
    ASSERT_EQ(folderLines.size(), 1u);
    EXPECT_EQ(folderLines[0], "Error: \"" + folder.path + "\" is not a regular file!");
  }
}

TEST(ParallelLoad, AnObjFileChangedWhileReadIsReportedAndGivesAnEmptyFigure) {
  // One part, then comment lines enough for several reads of the one-thread path.
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("body", {0, 0, 0}, {1, 1, 1});
  std::string text = obj.text;
  while (text.size() < (5u << 20)) text += "# padding to make the file long enough\n";
  const std::string path = folder.Write("parts.obj", text);
  const std::string figurePath =
      folder.Write("figure.xml", "<root source=\"parts.obj\"><model name=\"body\"/></root>");
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"shortened", [&] { ASSERT_EQ(truncate(path.c_str(), 1000), 0); }},
      {"grown", [&] {
         FILE* file = std::fopen(path.c_str(), "ab");
         ASSERT_NE(file, nullptr);
         std::fputs("# more\n", file);
         std::fclose(file);
       }},
  };
  for (const Change& change : changes) {
    for (unsigned workers : {0u, 4u}) {
      SCOPED_TRACE(std::string(change.name) + ", workers " + std::to_string(workers));
      folder.Write("parts.obj", text);
      ScopedSharedWorkers pool(workers);
      ScopedObjParallelParseBytes bytes(workers > 0 ? 0 : 1 << 20);
      // Between the first piece and the second, whichever thread reads it.
      ScopedObjReadHook hook([&](size_t piece) {
        if (piece == 1) change.apply();
      });
      ErrorBoxCapture boxes;
      LoggedFigure figure(figurePath.c_str());
      EXPECT_EQ(figure.root, nullptr);
      EXPECT_EQ(figure.meshes.first, nullptr);
      const std::vector<std::string>& lines = figure.progress.Lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(),
                          "Error: \"" + path + "\" changed while it was read!"),
                lines.end());
      // Reading ended there: no line of the figure file's own, no set-up, no box.
      EXPECT_EQ(std::find(lines.begin(), lines.end(), "Setup hierarchy..."), lines.end());
      EXPECT_EQ(lines.back().rfind("Time for loading:", 0), 0u) << lines.back();
      EXPECT_TRUE(boxes.texts.empty());
    }
  }
}
