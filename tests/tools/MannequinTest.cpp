// Checks the committed mannequin: closed convex outward-facing parts, the tree and its chain
// ends, no part inside another at rest or after a small turn, and byte-identical regeneration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/Mannequin.h"
#include "view/Box3.h"
#include "view/Matrix.h"

namespace {

const std::string kAssets = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/";

// How far (in mesh units) a vertex may stand in front of a plane of its own part: the file's
// six significant digits bend the planar quads by about 1e-5.
constexpr float kConvexTolerance = 1e-3f;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ObjPart {
  std::string name;
  std::vector<V3D> positions, normals;
  std::vector<unsigned> triangles;  // indices into this part's positions
};

// Reads exactly the lines the generator writes: "o", "v", "vn" and "f a//a b//b c//c".
std::vector<ObjPart> ReadMannequinObj(const std::string& path) {
  std::vector<ObjPart> parts;
  std::ifstream in(path);
  std::string line;
  unsigned base = 1;
  while (std::getline(in, line)) {
    if (line.rfind("o ", 0) == 0) {
      if (!parts.empty()) base += static_cast<unsigned>(parts.back().positions.size());
      parts.push_back({line.substr(2), {}, {}, {}});
    } else if (parts.empty()) {
      continue;
    } else if (line.rfind("v ", 0) == 0 || line.rfind("vn ", 0) == 0) {
      V3D v;
      std::sscanf(line.c_str() + (line[1] == 'n' ? 3 : 2), "%f %f %f", &v.x, &v.y, &v.z);
      (line[1] == 'n' ? parts.back().normals : parts.back().positions).push_back(v);
    } else if (line.rfind("f ", 0) == 0) {
      unsigned a, an, b, bn, c, cn;
      if (std::sscanf(line.c_str(), "f %u//%u %u//%u %u//%u", &a, &an, &b, &bn, &c, &cn) == 6 && a == an &&
          b == bn && c == cn) {
        parts.back().triangles.insert(parts.back().triangles.end(), {a - base, b - base, c - base});
      } else {
        ADD_FAILURE() << "unexpected face line " << line;
      }
    }
  }
  return parts;
}

struct PlaneEq {
  V3D normal;
  float d;
};

// The plane through a triangle's corners, facing the side from which they run counter-clockwise.
PlaneEq PlaneOf(V3D a, V3D b, V3D c) {
  V3D n = Normalize(Cross(b - a, c - a));
  return {n, -Dot(n, a)};
}

// A convex volume as the planes of its triangles, with its box for the quick rejection.
struct Volume {
  std::vector<PlaneEq> planes;
  Box3 box;
  // On or behind every plane, like the figure's own inside test.
  bool Contains(V3D p) const {
    if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x || p.y > box.max.y ||
        p.z > box.max.z)
      return false;
    for (const PlaneEq& plane : planes)
      if (Dot(plane.normal, p) + plane.d > 0.0f) return false;
    return true;
  }
};

// A sphere lies wholly in front of some plane of a convex volume: the two cannot touch.
bool SphereClear(const Volume& volume, V3D centre, float radius) {
  for (const PlaneEq& plane : volume.planes)
    if (Dot(plane.normal, centre) + plane.d > radius) return true;
  return false;
}

Volume VolumeOf(const std::vector<V3D>& positions, const std::vector<unsigned>& triangles) {
  Volume volume;
  for (V3D p : positions) volume.box.Grow(p);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    volume.planes.push_back(PlaneOf(positions[triangles[t]], positions[triangles[t + 1]], positions[triangles[t + 2]]));
  return volume;
}

// The body type the running test checks (set by the fixture).
BodyType checkedType = BodyType::kAdult;

const Mannequin& FigureOf(BodyType type) {
  static std::map<BodyType, Mannequin> figures;
  auto found = figures.find(type);
  if (found == figures.end()) {
    MannequinOptions options;
    options.type = type;
    found = figures.emplace(type, BuildMannequin(options)).first;
  }
  return found->second;
}

const Mannequin& Figure() { return FigureOf(checkedType); }

const std::vector<ObjPart>& CommittedParts() {
  static std::map<BodyType, std::vector<ObjPart>> parts;
  auto found = parts.find(checkedType);
  if (found == parts.end())
    found = parts.emplace(checkedType, ReadMannequinObj(kAssets + BodyTypeObjFile(checkedType))).first;
  return found->second;
}

// A turn by `angle` about `axis` through `pivot`, as a column-major matrix.
void RotationAbout(V3D pivot, V3D axis, float angle, float* out) {
  V3D u = Normalize(axis);
  float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  float r[16] = {t * u.x * u.x + c,       t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y, 0.0f,
                 t * u.x * u.y - s * u.z, t * u.y * u.y + c,       t * u.y * u.z + s * u.x, 0.0f,
                 t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c,       0.0f,
                 0.0f,                    0.0f,                    0.0f,                    1.0f};
  float toOrigin[16], back[16];
  MatrixTranslation(-pivot, toOrigin);
  MatrixTranslation(pivot, back);
  MatrixMultiply(r, toOrigin, out);
  MatrixMultiply(back, out, out);
}

// The program's end marker: a collision sphere of a hundredth of the figure's diagonal, hung
// at the end point of a selected chain end.
float EndMarkerRadius() {
  Box3 box;
  for (const MannequinPart& part : Figure().parts)
    for (V3D p : part.positions) box.Grow(p);
  return 0.01f * box.Diagonal();
}

int NodeIndex(const std::string& name) {
  for (size_t i = 0; i < Figure().nodes.size(); ++i)
    if (Figure().nodes[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no node " << name;
  return 0;
}

int PartIndex(const std::string& name) {
  for (size_t i = 0; i < Figure().parts.size(); ++i)
    if (Figure().parts[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no part " << name;
  return 0;
}

bool InSubtree(int node, int top) {
  for (; node >= 0; node = Figure().nodes[node].parent)
    if (node == top) return true;
  return false;
}

// The first (moved part, volume part) pair with a vertex of the first inside the second when
// `node`'s subtree is turned by `turn`; every collision part is a volume, moved or not, and a
// part is never tested against its own vertices. A chain end carries the end marker, which
// must stay clear of every collision part, its own too ({-2, part}). {-1, -1} when none.
std::pair<int, int> FirstCollision(int node, const float* turn) {
  const Mannequin& m = Figure();
  std::vector<bool> moved(m.parts.size(), false);
  for (size_t n = 0; n < m.nodes.size(); ++n)
    if (InSubtree(static_cast<int>(n), node))
      for (int part : m.nodes[n].parts) moved[part] = true;
  std::vector<std::vector<V3D>> placed(m.parts.size());
  std::vector<Volume> volumes(m.parts.size());
  for (size_t p = 0; p < m.parts.size(); ++p) {
    for (V3D v : m.parts[p].positions) placed[p].push_back(moved[p] ? TransformPoint(turn, v) : v);
    if (m.parts[p].collision) volumes[p] = VolumeOf(placed[p], m.parts[p].triangles);
  }
  const MannequinNode& turned = m.nodes[node];
  if (turned.hasEnd) {
    V3D marker = TransformPoint(turn, turned.end);
    for (size_t b = 0; b < m.parts.size(); ++b)
      if (m.parts[b].collision && !SphereClear(volumes[b], marker, EndMarkerRadius())) return {-2, static_cast<int>(b)};
  }
  for (size_t a = 0; a < m.parts.size(); ++a) {
    if (!moved[a] || !m.parts[a].collision) continue;
    for (size_t b = 0; b < m.parts.size(); ++b) {
      if (b == a || !m.parts[b].collision) continue;
      for (V3D v : placed[a])
        if (volumes[b].Contains(v)) return {static_cast<int>(a), static_cast<int>(b)};
    }
  }
  return {-1, -1};
}

std::string PairName(std::pair<int, int> hit) {
  if (hit.first == -1) return "none";
  if (hit.first == -2) return "end marker at " + Figure().parts[hit.second].name;
  return Figure().parts[hit.first].name + " in " + Figure().parts[hit.second].name;
}

// Every check runs on every body type.
class MannequinBody : public testing::TestWithParam<BodyType> {
 protected:
  void SetUp() override { checkedType = GetParam(); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BodyTypes, MannequinBody, testing::ValuesIn(AllBodyTypes()),
                         [](const testing::TestParamInfo<BodyType>& info) { return BodyTypeName(info.param); });

TEST_P(MannequinBody, CommittedObjHoldsTheGeneratedParts) {
  const std::vector<ObjPart>& parts = CommittedParts();
  ASSERT_EQ(parts.size(), Figure().parts.size());
  size_t triangles = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].name);
    EXPECT_EQ(parts[i].name, Figure().parts[i].name);
    EXPECT_LE(parts[i].name.size(), 29u) << "the OBJ reader keeps 29 characters of a name";
    EXPECT_EQ(parts[i].positions.size(), parts[i].normals.size());
    for (unsigned index : parts[i].triangles) ASSERT_LT(index, parts[i].positions.size());
    triangles += parts[i].triangles.size() / 3;
  }
  EXPECT_GE(triangles, 20000u);
  EXPECT_LE(triangles, 60000u);
}

TEST_P(MannequinBody, EveryPartIsClosedAndConsistentlyWound) {
  for (const ObjPart& part : CommittedParts()) {
    SCOPED_TRACE(part.name);
    // Each directed edge once and its reverse once: closed, and neighbours agree on the winding.
    std::map<std::pair<unsigned, unsigned>, int> directed;
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3)
      for (int k = 0; k < 3; ++k) ++directed[{part.triangles[t + k], part.triangles[t + (k + 1) % 3]}];
    int bad = 0;
    for (const auto& [edge, count] : directed) {
      auto reverse = directed.find({edge.second, edge.first});
      if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST_P(MannequinBody, EveryPartIsConvexWithOutwardNormals) {
  for (const ObjPart& part : CommittedParts()) {
    SCOPED_TRACE(part.name);
    Volume volume = VolumeOf(part.positions, part.triangles);
    V3D centre = volume.box.Centre();
    float worst = -1e9f;
    for (const PlaneEq& plane : volume.planes)
      for (V3D v : part.positions) worst = std::max(worst, Dot(plane.normal, v) + plane.d);
    EXPECT_LE(worst, kConvexTolerance);
    // The centre lies behind every face, so the faces wind counter-clockwise seen from outside.
    EXPECT_TRUE(volume.Contains(centre));
    int inward = 0;
    for (size_t i = 0; i < part.positions.size(); ++i) {
      EXPECT_NEAR(Length(part.normals[i]), 1.0f, 1e-4f);
      if (Dot(part.normals[i], part.positions[i] - centre) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0);
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
      V3D smooth = part.normals[part.triangles[t]] + part.normals[part.triangles[t + 1]] +
                   part.normals[part.triangles[t + 2]];
      if (Dot(smooth, volume.planes[t / 3].normal) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << "vertex normals against the face normals";
  }
}

TEST_P(MannequinBody, NoTwoVerticesOfAPartMergeOnLoading) {
  // The mesh merges corners equal within 0.001 in position and normal; that would change the
  // topology checked above.
  for (const ObjPart& part : CommittedParts()) {
    SCOPED_TRACE(part.name);
    int merging = 0;
    for (size_t i = 0; i < part.positions.size(); ++i)
      for (size_t j = i + 1; j < part.positions.size(); ++j)
        if (ApproxEqual(part.positions[i], part.positions[j]) && ApproxEqual(part.normals[i], part.normals[j]))
          ++merging;
    EXPECT_EQ(merging, 0);
  }
}

// The finger nodes under `hand` in file order: middle first, the thumb last, base to tip.
void AppendFingers(std::vector<std::pair<std::string, std::string>>& tree, const std::string& side) {
  for (const char* finger : {"middle", "index", "ring", "pinky", "thumb"}) {
    std::string parent = "hand" + side;
    for (const char* segment : {"_1", "_2", "_3"}) {
      std::string name = finger + std::string(segment) + side;
      tree.push_back({name, parent});
      parent = name;
    }
  }
}

TEST_P(MannequinBody, TreeHasTheExpectedNodesAndParents) {
  // Children in file order: the first child of a node decides its end point.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"pelvis", ""},          {"abdomen", "pelvis"},      {"chest", "abdomen"},     {"neck", "chest"},
      {"head", "neck"},        {"upper_arm_l", "chest"},   {"forearm_l", "upper_arm_l"}, {"hand_l", "forearm_l"}};
  AppendFingers(expected, "_l");
  expected.insert(expected.end(), {{"upper_arm_r", "chest"}, {"forearm_r", "upper_arm_r"}, {"hand_r", "forearm_r"}});
  AppendFingers(expected, "_r");
  expected.insert(expected.end(), {{"thigh_l", "pelvis"}, {"shin_l", "thigh_l"}, {"foot_l", "shin_l"},
                                   {"thigh_r", "pelvis"}, {"shin_r", "thigh_r"}, {"foot_r", "shin_r"}});
  const Mannequin& m = Figure();
  ASSERT_EQ(m.nodes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const MannequinNode& node = m.nodes[i];
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(node.name, expected[i].first);
    EXPECT_EQ(node.parent < 0 ? std::string() : m.nodes[node.parent].name, expected[i].second);
    const bool fingertip = node.name.find("_3_") != std::string::npos;
    EXPECT_EQ(node.hasEnd, node.name == "head" || fingertip || node.name.rfind("foot", 0) == 0);
    // A group turns about the box centre of its first member: the joint ball, out of collisions.
    const MannequinPart& centre = m.parts[node.parts[0]];
    Box3 box;
    for (V3D p : centre.positions) box.Grow(p);
    if (node.parent >= 0) {
      // The ball and the part, and on the head and the chest shapes that show the facing,
      // out of collisions.
      EXPECT_EQ(node.parts.size(), node.name == "head" ? 4u : node.name == "chest" ? 3u : 2u);
      EXPECT_FALSE(centre.collision) << centre.name;
      EXPECT_TRUE(m.parts[node.parts[1]].collision);
      for (size_t extra = 2; extra < node.parts.size(); ++extra) EXPECT_FALSE(m.parts[node.parts[extra]].collision);
    }
    EXPECT_LT(Length(box.Centre() - node.pivot), 1e-4f);
    // Left and right counterparts by suffix, mirrored in z. The figure faces +x, so its
    // left side is toward -z.
    size_t n = node.name.size();
    if (node.name.compare(n - 2, 2, "_l") == 0) {
      const MannequinNode& other = m.nodes[NodeIndex(node.name.substr(0, n - 2) + "_r")];
      EXPECT_LT(node.pivot.z, 0.0f);
      EXPECT_LT(Length(other.pivot - V3D{node.pivot.x, node.pivot.y, -node.pivot.z}), 1e-5f);
    }
  }
}

TEST_P(MannequinBody, ChainEndsLeadToHeadTopFingertipsAndToes) {
  // The loader stores the file's direction (x, y, z) as (x, z, -y) in the Z-up world, where the
  // OBJ point (x, y, z) lies at (x, -z, y); the end point is pivot minus that vector.
  std::string xml = ReadFile(kAssets + BodyTypeFigureFile(checkedType));
  struct Row {
    std::string node;
    V3D extreme;  // the end is the part's farthest vertex this way (OBJ frame)
    float clearance;  // how far beyond it
  };
  // The direction elements stand in node order: head, the left hand's fingertips, the right
  // hand's, left foot, right foot.
  std::vector<Row> rows = {{"head", kAxisY, 0.3f}};
  for (const char* side : {"_l", "_r"}) {
    for (const char* finger : {"middle", "index", "ring", "pinky", "thumb"}) {
      // A fingertip's end lies along its own segment, from its pivot through the tip.
      const MannequinNode& tip = Figure().nodes[NodeIndex(finger + std::string("_3") + side)];
      rows.push_back({tip.name, Normalize(tip.end - tip.pivot), 0.4f});
    }
  }
  rows.push_back({"foot_l", kAxisX, 0.3f});
  rows.push_back({"foot_r", kAxisX, 0.3f});
  size_t searchFrom = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.node);
    const MannequinNode& node = Figure().nodes[NodeIndex(row.node)];
    size_t at = xml.find("<direction ", searchFrom);
    ASSERT_NE(at, std::string::npos);
    searchFrom = at + 1;
    V3D file;
    ASSERT_EQ(std::sscanf(xml.c_str() + at, "<direction x=\"%f\" y=\"%f\" z=\"%f\"/>", &file.x, &file.y, &file.z), 3);
    V3D stored = {file.x, file.z, -file.y};
    V3D pivotWorld = {node.pivot.x, -node.pivot.z, node.pivot.y};
    V3D endWorld = pivotWorld - stored;
    V3D endObj = {endWorld.x, endWorld.z, -endWorld.y};
    const MannequinPart& part = Figure().parts[node.parts[1]];  // past the joint ball
    V3D farthest = part.positions[0];
    for (V3D p : part.positions)
      if (Dot(p, row.extreme) > Dot(farthest, row.extreme)) farthest = p;
    // Just beyond the tip, and out of the way of the end marker hung there.
    EXPECT_LT(Length(endObj - farthest), row.clearance + 0.1f) << endObj.x << " " << endObj.y << " " << endObj.z;
    EXPECT_GT(Dot(endObj - farthest, row.extreme), 0.9f * Length(endObj - farthest));
    EXPECT_LT(Length(endObj - node.end), 1e-4f);
    for (const MannequinPart& other : Figure().parts) {
      if (other.collision) {
        EXPECT_TRUE(SphereClear(VolumeOf(other.positions, other.triangles), endObj, EndMarkerRadius())) << other.name;
      }
    }
  }
}

TEST_P(MannequinBody, RestPoseHasNoVertexInsideAnotherCollisionPart) {
  const std::vector<ObjPart>& parts = CommittedParts();
  std::vector<Volume> volumes;
  for (const ObjPart& part : parts) volumes.push_back(VolumeOf(part.positions, part.triangles));
  for (size_t a = 0; a < parts.size(); ++a) {
    if (!Figure().parts[a].collision) continue;
    for (size_t b = 0; b < parts.size(); ++b) {
      if (a == b || !Figure().parts[b].collision) continue;
      int inside = 0;
      for (V3D v : parts[a].positions) inside += volumes[b].Contains(v);
      EXPECT_EQ(inside, 0) << parts[a].name << " in " << parts[b].name;
    }
  }
}

TEST_P(MannequinBody, SmallTurnOfAnyNodeCollidesWithNothing) {
  const float kSmallTurn = 0.1f;  // radians, either way about each axis through the pivot
  const V3D axes[] = {kAxisX, kAxisY, kAxisZ};
  for (size_t n = 0; n < Figure().nodes.size(); ++n) {
    const MannequinNode& node = Figure().nodes[n];
    for (V3D axis : axes) {
      for (float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(node.name + " about " + std::to_string(axis.x) + std::to_string(axis.y) +
                     std::to_string(axis.z) + (sign > 0 ? " +" : " -"));
        float turn[16];
        RotationAbout(node.pivot, axis, sign * kSmallTurn, turn);
        EXPECT_EQ(PairName(FirstCollision(static_cast<int>(n), turn)), "none");
      }
    }
  }
}

TEST_P(MannequinBody, ForearmIntoChestAndThighIntoThighCollide) {
  const Mannequin& m = Figure();
  struct Row {
    const char* node;
    const char* mover;
    const char* volume;
    bool towardChest;
  };
  const Row rows[] = {{"forearm_l", "forearm_l", "chest", true},
                      {"forearm_r", "forearm_r", "chest", true},
                      {"thigh_l", "thigh_l", "thigh_r", false},
                      {"thigh_r", "thigh_r", "thigh_l", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.node);
    const MannequinNode& node = m.nodes[NodeIndex(row.node)];
    float turn[16];
    if (row.towardChest) {
      // Swing the forearm about the elbow so that it points at the middle of the chest.
      const MannequinPart& forearm = m.parts[PartIndex(row.mover)];
      Box3 box;
      for (V3D p : forearm.positions) box.Grow(p);
      V3D along = Normalize(box.Centre() - node.pivot);
      Box3 chest;
      for (V3D p : m.parts[PartIndex("chest")].positions) chest.Grow(p);
      V3D target = Normalize(chest.Centre() - node.pivot);
      RotationAbout(node.pivot, Cross(along, target), std::acos(Dot(along, target)), turn);
    } else {
      // Swing the leg in toward the other one by 0.5 radians about the forward axis.
      RotationAbout(node.pivot, kAxisX, node.pivot.z < 0 ? -0.5f : 0.5f, turn);
    }
    // Only the named part against the named volume: the refusal must come from that contact.
    const MannequinPart& mover = m.parts[PartIndex(row.mover)];
    std::vector<V3D> placed;
    for (V3D v : mover.positions) placed.push_back(TransformPoint(turn, v));
    const MannequinPart& other = m.parts[PartIndex(row.volume)];
    Volume volume = VolumeOf(other.positions, other.triangles);
    int inside = 0;
    for (V3D v : placed) inside += volume.Contains(v);
    EXPECT_GT(inside, 0);
    EXPECT_NE(PairName(FirstCollision(NodeIndex(row.node), turn)), "none");
  }
}

TEST_P(MannequinBody, RegeneratingGivesTheCommittedBytes) {
  std::string folder = ::testing::TempDir() + "mannequin_regenerated";
  std::filesystem::create_directories(folder);
  MannequinOptions options;
  options.type = checkedType;
  ASSERT_TRUE(WriteMannequin(folder, options));
  for (const std::string& file : {BodyTypeObjFile(checkedType), BodyTypeFigureFile(checkedType)}) {
    SCOPED_TRACE(file);
    std::string committed = ReadFile(kAssets + file);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(ReadFile(folder + "/" + file) == committed) << "run scripts/make_mannequin.sh and commit";
  }
}

namespace {

// Every key point the mannequin names, with the node it rides on: the 18 body points of the
// COCO layout, the six foot points and 21 per hand (wrist, then four per finger from the
// thumb to the pinky, base joint to tip).
std::vector<std::pair<std::string, std::string>> ExpectedKeypoints() {
  std::vector<std::pair<std::string, std::string>> points = {
      {"nose", "head"}, {"eye_l", "head"}, {"eye_r", "head"}, {"ear_l", "head"}, {"ear_r", "head"}, {"neck", "chest"}};
  for (std::string side : {"_l", "_r"}) {
    const std::pair<const char*, const char*> body[] = {
        {"shoulder", "upper_arm"}, {"elbow", "forearm"}, {"wrist", "hand"},   {"hip", "thigh"},
        {"knee", "shin"},          {"ankle", "foot"},    {"big_toe", "foot"}, {"small_toe", "foot"},
        {"heel", "foot"}};
    for (auto [point, node] : body) points.push_back({point + side, node + side});
    points.push_back({"hand" + side + "_0", "hand" + side});
    const char* fingers[] = {"thumb", "index", "middle", "ring", "pinky"};
    for (int finger = 0; finger < 5; ++finger) {
      for (int point = 0; point < 4; ++point) {
        const int segment = point < 3 ? point + 1 : 3;  // the tip rides on the last segment
        points.push_back({"hand" + side + "_" + std::to_string(1 + 4 * finger + point),
                          fingers[finger] + ("_" + std::to_string(segment)) + side});
      }
    }
  }
  return points;
}

}  // namespace

TEST_P(MannequinBody, KeyPointsNameTheBodyFeetAndHandPointsEachOnItsNode) {
  std::map<std::string, std::string> found;  // point -> node
  for (const MannequinNode& node : Figure().nodes) {
    for (const MannequinKeypoint& point : node.keypoints) {
      EXPECT_TRUE(found.emplace(point.name, node.name).second) << point.name << " named twice";
    }
  }
  std::map<std::string, std::string> expected;
  for (const auto& [point, node] : ExpectedKeypoints()) expected[point] = node;
  EXPECT_EQ(found, expected);
}

TEST_P(MannequinBody, KeyPointsLieInsideOrOnAPartOfTheirNode) {
  for (const MannequinNode& node : Figure().nodes) {
    for (const MannequinKeypoint& point : node.keypoints) {
      SCOPED_TRACE(point.name + " on " + node.name);
      float nearest = 1e9f;  // how far the point stands outside the closest part (0 inside)
      for (int index : node.parts) {
        const MannequinPart& part = Figure().parts[index];
        Volume volume = VolumeOf(part.positions, part.triangles);
        float outside = 0.0f;
        for (const PlaneEq& plane : volume.planes) outside = std::max(outside, Dot(plane.normal, point.position) + plane.d);
        nearest = std::min(nearest, outside);
      }
      EXPECT_LE(nearest, kConvexTolerance);
    }
  }
}

// A hand's key points follow its bones: the wrist at the wrist, each finger's four points
// from the palm outward, the tips at the fingers' far ends.
TEST_P(MannequinBody, HandKeyPointsRunFromTheWristOutAlongEachFinger) {
  for (std::string side : {"_l", "_r"}) {
    SCOPED_TRACE(side);
    std::map<std::string, V3D> at;
    for (const MannequinNode& node : Figure().nodes)
      for (const MannequinKeypoint& point : node.keypoints) at[point.name] = point.position;
    const MannequinNode& hand = Figure().nodes[NodeIndex("hand" + side)];
    EXPECT_LT(Length(at["hand" + side + "_0"] - hand.pivot), 1e-5f);
    EXPECT_LT(Length(at["wrist" + side] - hand.pivot), 1e-5f);
    for (int finger = 0; finger < 5; ++finger) {
      float last = 0.0f;
      for (int point = 1; point <= 4; ++point) {
        const float distance = Length(at["hand" + side + "_" + std::to_string(4 * finger + point)] - hand.pivot);
        EXPECT_GT(distance, last + 0.1f) << "finger " << finger << " point " << point;
        last = distance;
      }
    }
  }
}

namespace {

// The figure's height over its head's, both from the floor level of its soles.
float HeadsTall(const Mannequin& m) {
  Box3 all, head;
  for (const MannequinPart& part : m.parts)
    for (V3D p : part.positions) all.Grow(p);
  for (const MannequinPart& part : m.parts)
    if (part.name == "head")
      for (V3D p : part.positions) head.Grow(p);
  return (all.max.y - all.min.y) / (head.max.y - head.min.y);
}

}  // namespace

// Pose files and hand presets name nodes and keep to limits: every type has the adult's.
TEST_P(MannequinBody, HasTheAdultsNodesLimitsPartsAndKeyPointNames) {
  const Mannequin& adult = FigureOf(BodyType::kAdult);
  const Mannequin& m = Figure();
  ASSERT_EQ(m.nodes.size(), adult.nodes.size());
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    SCOPED_TRACE(adult.nodes[i].name);
    EXPECT_EQ(m.nodes[i].name, adult.nodes[i].name);
    EXPECT_EQ(m.nodes[i].parent, adult.nodes[i].parent);
    EXPECT_EQ(m.nodes[i].parts, adult.nodes[i].parts);
    EXPECT_EQ(m.nodes[i].hasEnd, adult.nodes[i].hasEnd);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(m.nodes[i].limits.limited[axis], adult.nodes[i].limits.limited[axis]);
      EXPECT_EQ(m.nodes[i].limits.min[axis], adult.nodes[i].limits.min[axis]);
      EXPECT_EQ(m.nodes[i].limits.max[axis], adult.nodes[i].limits.max[axis]);
    }
    ASSERT_EQ(m.nodes[i].keypoints.size(), adult.nodes[i].keypoints.size());
    for (size_t k = 0; k < m.nodes[i].keypoints.size(); ++k)
      EXPECT_EQ(m.nodes[i].keypoints[k].name, adult.nodes[i].keypoints[k].name);
  }
  ASSERT_EQ(m.parts.size(), adult.parts.size());
  for (size_t i = 0; i < m.parts.size(); ++i) {
    EXPECT_EQ(m.parts[i].name, adult.parts[i].name);
    EXPECT_EQ(m.parts[i].collision, adult.parts[i].collision);
    EXPECT_EQ(m.parts[i].triangles, adult.parts[i].triangles);
  }
}

TEST_P(MannequinBody, StandsOnTheAdultsFloorWithItsOwnProportions) {
  Box3 own, adult;
  for (const MannequinPart& part : Figure().parts)
    for (V3D p : part.positions) own.Grow(p);
  for (const MannequinPart& part : FigureOf(BodyType::kAdult).parts)
    for (V3D p : part.positions) adult.Grow(p);
  EXPECT_NEAR(own.min.y, adult.min.y, 1e-4f);
  // Counted as artists count them, the adult is 7.5 heads tall, the child about 5, the heroic
  // figure 8; the female and male figures keep the adult's head count within a tenth.
  const float scale = 7.5f / HeadsTall(FigureOf(BodyType::kAdult));
  const float heads = HeadsTall(Figure()) * scale;
  const float height = own.max.y - own.min.y, adultHeight = adult.max.y - adult.min.y;
  switch (checkedType) {
    case BodyType::kAdult: EXPECT_FLOAT_EQ(heads, 7.5f); break;
    case BodyType::kFemale:
      EXPECT_NEAR(heads, 7.5f, 0.75f);
      EXPECT_LT(height, adultHeight);
      break;
    case BodyType::kMale:
      EXPECT_NEAR(heads, 7.5f, 0.75f);
      EXPECT_GT(height, adultHeight);
      break;
    case BodyType::kChild:
      EXPECT_NEAR(heads, 5.0f, 0.25f);
      EXPECT_LT(height, 0.75f * adultHeight);
      break;
    case BodyType::kHeroic:
      EXPECT_NEAR(heads, 8.0f, 0.25f);
      EXPECT_GT(height, adultHeight);
      break;
  }
}

// The width of the shoulders and hips against each other tells the types apart at a glance.
TEST_P(MannequinBody, ShouldersAndHipsKeepTheTypesOrder) {
  auto width = [](const Mannequin& m, const char* left, const char* right) {
    V3D l = kZero, r = kZero;
    for (const MannequinNode& node : m.nodes) {
      if (node.name == left) l = node.pivot;
      if (node.name == right) r = node.pivot;
    }
    return Length(l - r);
  };
  const Mannequin& adult = FigureOf(BodyType::kAdult);
  const float ratio = width(Figure(), "upper_arm_l", "upper_arm_r") / width(Figure(), "thigh_l", "thigh_r");
  const float adultRatio = width(adult, "upper_arm_l", "upper_arm_r") / width(adult, "thigh_l", "thigh_r");
  if (checkedType == BodyType::kFemale) {
    EXPECT_LT(ratio, 0.9f * adultRatio);
  } else if (checkedType == BodyType::kMale || checkedType == BodyType::kHeroic) {
    EXPECT_GT(ratio, 1.05f * adultRatio);
  }
}

TEST_P(MannequinBody, EveryTypeUsesTheAdultsPoseLibrary) {
  const std::string xml = ReadFile(kAssets + BodyTypeFigureFile(checkedType));
  const bool named = xml.find("<root source=\"" + BodyTypeObjFile(checkedType) +
                              "\" poses=\"Karvel.poses\" unit=\"0.1\">") !=
                     std::string::npos;
  EXPECT_EQ(named, checkedType != BodyType::kAdult);
}
