// The OBJ line parser alone, without meshes: what one piece reads, and that a text cut into
// pieces at line ends and resolved piece by piece gives the triangles of one piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mesh/ObjPiece.h"

namespace {

// Kept triangles of one object line to the next, joined over the pieces in order.
using Segments = std::vector<std::vector<Vertex>>;

// Reads text as pieces ending after the given offsets (each just after a '\n'), resolving
// each against the "v" and "vn" lines of the pieces before it.
Segments ResolveInPieces(const std::string& text, const std::vector<size_t>& cuts,
                         std::vector<std::string>* names, size_t* lines) {
  std::vector<ObjPiece> pieces;
  size_t start = 0;
  for (size_t cut : cuts) {
    pieces.emplace_back(text.data() + start, text.data() + cut);
    start = cut;
  }
  pieces.emplace_back(text.data() + start, text.data() + text.size());
  std::vector<V3D> positions, normals;
  Segments segments;
  *lines = 0;
  for (ObjPiece& piece : pieces) {
    piece.Read(nullptr);
    const long long positionsBase = static_cast<long long>(positions.size());
    const long long normalsBase = static_cast<long long>(normals.size());
    positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
    normals.insert(normals.end(), piece.normals.begin(), piece.normals.end());
    piece.Resolve(positions, positionsBase, normals, normalsBase);
    for (size_t k = 0; k < piece.triangles.size(); ++k) {
      if (k == 0 && !segments.empty()) {
        segments.back().insert(segments.back().end(), piece.triangles[0].begin(), piece.triangles[0].end());
      } else {
        segments.push_back(piece.triangles[k]);
      }
    }
    for (const ObjPiece::Object& object : piece.objects) names->push_back(object.name);
    *lines += piece.lines;
  }
  return segments;
}

// Lines of every kind the parser knows, with absolute and negative face numbers and mixed
// line ends.
std::string RandomText(std::mt19937& random, int lineCount) {
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::string text;
  int vertices = 0, normals = 0;
  for (int i = 0; i < lineCount; ++i) {
    const int kind = static_cast<int>(random() % 10);
    if (kind < 4 || vertices < 3) {
      text += "v " + std::to_string(random() % 7) + " " + std::to_string(random() % 5) + ".5 " +
              std::to_string(random() % 3);
      ++vertices;
    } else if (kind == 4) {
      text += "vn 0 " + std::to_string(random() % 2) + " 1";
      ++normals;
    } else if (kind < 8) {
      text += "f";
      for (int k = 0; k < 3 + static_cast<int>(random() % 2); ++k) {
        const int number = 1 + static_cast<int>(random() % vertices);
        text += random() % 2 ? " " + std::to_string(number) : " -" + std::to_string(number);
        if (normals > 0 && random() % 2) text += "//" + std::to_string(1 + random() % normals);
      }
    } else if (kind == 8) {
      text += (random() % 2 ? "o part" : "g group") + std::to_string(i);
    } else {
      text += "# comment";
    }
    text += ends[random() % 3];
  }
  return text;
}

bool SameCorners(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0);
}

}  // namespace

TEST(ObjPiece, ReadsLinesObjectsAndBadNumbersOfOnePiece) {
  // Line 3 is no OBJ line for the parser ("vt"), line 5 counts two bad numbers.
  const std::string text = "o Arm\r\nv 0 0 0\nvt 1 1\nv 1 0 0\nv 1e40 nan 1\ng sub\rf 1 2 3";
  ObjPiece piece(text.data(), text.data() + text.size());
  piece.Read(nullptr);
  EXPECT_EQ(piece.lines, 7u);
  EXPECT_EQ(piece.positions.size(), 3u);
  EXPECT_EQ(piece.badNumbers, 2);
  ASSERT_EQ(piece.objects.size(), 2u);
  EXPECT_EQ(piece.objects[0].name, "Arm");
  EXPECT_TRUE(piece.objects[0].isO);
  EXPECT_EQ(piece.objects[1].name, "sub");
  EXPECT_FALSE(piece.objects[1].isO);
  EXPECT_EQ(piece.objects[1].facesBefore, 0u);
  ASSERT_EQ(piece.faces.size(), 1u);
  EXPECT_EQ(piece.faces[0].cornerCount, 3u);
  piece.Resolve(piece.positions, 0, piece.normals, 0);
  ASSERT_EQ(piece.triangles.size(), 3u);
  EXPECT_TRUE(piece.triangles[0].empty());
  EXPECT_TRUE(piece.triangles[1].empty());
  ASSERT_EQ(piece.triangles[2].size(), 3u);
  // Y up turns into Z up: the file's (1, 0, 0) stays, (0, 0, 1) becomes (0, -1, 0).
  EXPECT_EQ(piece.triangles[2][1].position, (V3D{1, 0, 0}));
  EXPECT_EQ(piece.triangles[2][2].position, (V3D{0, -1, 0}));
  EXPECT_TRUE(piece.faces.empty());
}

TEST(ObjPiece, PiecesCutAtLineEndsResolveAsOnePiece) {
  std::mt19937 random(11);
  for (int lineCount : {5, 40, 300}) {
    for (int round = 0; round < 4; ++round) {
      const std::string text = RandomText(random, lineCount);
      SCOPED_TRACE(testing::Message() << lineCount << " lines, round " << round);
      std::vector<size_t> lineEnds;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') lineEnds.push_back(i + 1);
      }
      std::vector<std::string> wantedNames;
      size_t wantedLines = 0;
      const Segments wanted = ResolveInPieces(text, {}, &wantedNames, &wantedLines);
      size_t triangles = 0;
      for (const auto& segment : wanted) triangles += segment.size() / 3;
      if (lineCount >= 40) {
        EXPECT_GT(triangles, 0u);
      }
      for (int pieces : {2, 3, 7}) {
        std::vector<size_t> cuts;
        for (int k = 1; k < pieces && !lineEnds.empty(); ++k) cuts.push_back(lineEnds[random() % lineEnds.size()]);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        std::vector<std::string> names;
        size_t lines = 0;
        const Segments got = ResolveInPieces(text, cuts, &names, &lines);
        EXPECT_EQ(names, wantedNames);
        EXPECT_EQ(lines, wantedLines);
        ASSERT_EQ(got.size(), wanted.size());
        for (size_t s = 0; s < got.size(); ++s) EXPECT_TRUE(SameCorners(got[s], wanted[s])) << "segment " << s;
      }
    }
  }
}
