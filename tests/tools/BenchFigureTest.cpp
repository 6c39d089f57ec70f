// The benchmark figure generator, read back through the OBJ reader: 20 closed parts with the
// planned counts, and a figure file with one model per part.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "figure/MyList.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"

// Holds the benchmark figure's planned numbers against what is really produced. One segment count
// drives it all: BenchVertexCount gives the vertices of a single part, BenchTriangleCount the
// triangles of the whole figure, and the round trip through WriteBenchObj and LoadObj compares
// both with the loaded meshes. The figure file is checked as text only, without being loaded.
TEST(BenchFigure, SizesStayWithinMeshLimits) {
  for (const BenchSize& size : BenchSizes()) {
    SCOPED_TRACE(size.name);
    int segments = BenchSegments(size.triangles);
    EXPECT_LT(BenchVertexCount(segments), 65535);
    EXPECT_NEAR(static_cast<double>(BenchTriangleCount(segments)), size.triangles, size.triangles * 0.1);
  }
}

TEST(BenchFigure, SmallFigureReadsBackAsClosedParts) {
  const int segments = 12;
  std::string path = testing::TempDir() + "/karvel_bench_figure.obj";
  ASSERT_TRUE(WriteBenchObj(path, segments));
  MyList<DynamicMesh*> meshes;
  ProgressLogDialog log;
  LoadObj(path.c_str(), nullptr, &meshes, &log);
  std::remove(path.c_str());

  size_t i = 0;
  long triangles = 0;
  // Meshes are matched to parts by position, so the list must keep the order of BenchParts; the
  // size check comes before the first use of i as an index.
  for (auto* node = meshes.first; node; node = node->next, ++i) {
    DynamicMesh* mesh = node->value;
    ASSERT_LT(i, BenchParts().size());
    SCOPED_TRACE(BenchParts()[i].name);
    EXPECT_STREQ(mesh->name, BenchParts()[i].name);
    EXPECT_EQ(mesh->vertexCount, static_cast<uint32_t>(BenchVertexCount(segments)));
    triangles += mesh->triangleCount;
    // Closed: every undirected edge belongs to exactly two triangles, once in each direction.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (uint32_t t = 0; t < mesh->triangleCount; ++t) {
      for (int k = 0; k < 3; ++k) {
        // The modulo closes the triangle: for k = 2 the edge runs from the third corner back to
        // the first.
        uint32_t a = mesh->indices[3 * t + k], b = mesh->indices[3 * t + (k + 1) % 3];
        edges[{a, b}] += 1;
      }
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1);
      // Presence is enough here, since the reverse edge's own count is checked when the loop
      // reaches it.
      EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
  }
  EXPECT_EQ(i, BenchParts().size());
  EXPECT_EQ(triangles, BenchTriangleCount(segments));
  for (auto* node = meshes.first; node; node = node->next) delete node->value;
}

TEST(BenchFigure, FigureFileNamesEveryPartOnce) {
  std::string xml = BenchFigureXml("bench_S.obj");
  EXPECT_NE(xml.find("<root source=\"bench_S.obj\">"), std::string::npos);
  for (const BenchPart& part : BenchParts()) {
    SCOPED_TRACE(part.name);
    std::string attribute = std::string("name=\"") + part.name + "\"";
    size_t at = xml.find(attribute);
    ASSERT_NE(at, std::string::npos);
    // The closing quote in the pattern keeps a name from matching a longer one that starts with
    // it.
    EXPECT_EQ(xml.find(attribute, at + 1), std::string::npos);
  }
}
