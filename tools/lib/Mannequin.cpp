// Builds the wooden mannequin from surfaces of revolution under a scaled frame (ellipsoids and
// tapered capsules, exactly convex once sampled) and writes it as OBJ and figure file text.
#include "tools/lib/Mannequin.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/lib/MannequinHand.h"
#include "tools/lib/MannequinShapes.h"
#include "view/Matrix.h"

namespace {

// Unit vector in the OBJ's front plane at `degrees` out from straight down, toward +x.
V3D DownAndOut(float degrees) {
  double r = degrees * kPi / 180.0;
  return {static_cast<float>(std::sin(r)), static_cast<float>(-std::cos(r)), 0.0f};
}

// "%.6g" with negative zero and float noise around zero written as 0, so that regenerating
// on the same rules gives the same bytes.
void AppendNumber(std::string& out, float value) {
  if (std::fabs(value) < 5e-7f) value = 0.0f;
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  out += text;
}

void AppendVector(std::string& out, const char* tag, V3D v) {
  out += tag;
  out += ' ';
  AppendNumber(out, v.x);
  out += ' ';
  AppendNumber(out, v.y);
  out += ' ';
  AppendNumber(out, v.z);
  out += '\n';
}

// The limits of a row, mirrored for the right side: a reflection across the left-right plane
// turns Rx(a) into Rx(-a) and Rz(a) into Rz(-a), and keeps Ry(a).
JointLimits RangeLimits(const MannequinJointRange& row, bool right) {
  JointLimits limits;
  const float* ranges[3] = {row.x, row.y, row.z};
  for (int axis = 0; axis < 3; ++axis) {
    const bool flip = right && axis != 1;
    limits.limited[axis] = true;
    limits.min[axis] = flip ? -ranges[axis][1] : ranges[axis][0];
    limits.max[axis] = flip ? -ranges[axis][0] : ranges[axis][1];
    // No negative zero in the file.
    if (limits.min[axis] == 0.0f) limits.min[axis] = 0.0f;
    if (limits.max[axis] == 0.0f) limits.max[axis] = 0.0f;
  }
  return limits;
}

void SetAnatomicalLimits(Mannequin& m) {
  for (MannequinNode& node : m.nodes) {
    if (node.parent < 0) continue;
    std::string base = node.name;
    bool right = false;
    if (base.size() > 2 && (base.compare(base.size() - 2, 2, "_l") == 0 ||
                            base.compare(base.size() - 2, 2, "_r") == 0)) {
      right = base.back() == 'r';
      base.resize(base.size() - 2);
    }
    for (const MannequinJointRange& row : MannequinJointRanges()) {
      if (base == row.node) node.limits = RangeLimits(row, right);
    }
  }
}

void AppendRange(std::string& out, const char* axis, float low, float high) {
  out += ' ';
  out += axis;
  out += "=\"";
  AppendNumber(out, low);
  out += ' ';
  AppendNumber(out, high);
  out += '"';
}

}  // namespace

const std::vector<MannequinJointRange>& MannequinJointRanges() {
  // Normal adult ranges of motion (the note of this change gives the sources), shared out
  // over the figure's joints where it has fewer than the body (the spine: waist and chest;
  // the neck: neck and head). Signs in the program's frame for the left side: +x tilts a
  // downward bone outward (abduction) and an upward one to the right, +y swings a downward
  // bone backward and an upward one forward, +z turns forward toward the left.
  static const std::vector<MannequinJointRange> ranges = {
      // lumbar: side bend, extension..flexion, rotation
      {"abdomen", {-20, 20}, {-15, 30}, {-20, 20}},
      // thoracic
      {"chest", {-15, 15}, {-10, 25}, {-25, 25}},
      // lower cervical: side bend, extension..flexion; the turn is the head's
      {"neck", {-30, 30}, {-35, 35}, {0, 0}},
      // upper cervical: side tilt, nod, the head turns +-80
      {"head", {-15, 15}, {-10, 10}, {-80, 80}},
      // shoulder: adduction..abduction from the 15 degrees of the rest pose,
      // flexion (forward, -y) 180 .. extension 60, internal 70 .. external rotation 90
      {"upper_arm", {-45, 165}, {-180, 60}, {-70, 90}},
      // elbow: a hinge, flexion 150 forward; the forearm's pronation and supination 80
      {"forearm", {0, 0}, {-150, 0}, {-80, 80}},
      // wrist: flexion 80 (toward the palm, inward) .. extension 70, radial 20 .. ulnar
      // deviation 30; no twist
      {"hand", {-80, 70}, {-20, 30}, {0, 0}},
      // finger joints: a hinge bending 90 toward the palm (-x); the knuckles also spread
      // 15 each way in the palm's plane
      {"index_1", {-90, 0}, {-15, 15}, {0, 0}},
      {"index_2", {-90, 0}, {0, 0}, {0, 0}},
      {"index_3", {-90, 0}, {0, 0}, {0, 0}},
      {"middle_1", {-90, 0}, {-15, 15}, {0, 0}},
      {"middle_2", {-90, 0}, {0, 0}, {0, 0}},
      {"middle_3", {-90, 0}, {0, 0}, {0, 0}},
      {"ring_1", {-90, 0}, {-15, 15}, {0, 0}},
      {"ring_2", {-90, 0}, {0, 0}, {0, 0}},
      {"ring_3", {-90, 0}, {0, 0}, {0, 0}},
      {"pinky_1", {-90, 0}, {-15, 15}, {0, 0}},
      {"pinky_2", {-90, 0}, {0, 0}, {0, 0}},
      {"pinky_3", {-90, 0}, {0, 0}, {0, 0}},
      // thumb: the base joint swings across the palm (+y, the widest), flexes toward the palm
      // and turns about the hand's axis; the two outer joints hinge across the palm too
      {"thumb_1", {-30, 20}, {-20, 60}, {-45, 30}},
      {"thumb_2", {0, 0}, {0, 70}, {0, 0}},
      {"thumb_3", {0, 0}, {0, 90}, {0, 0}},
      // hip: adduction 30 .. abduction 45, flexion 120 .. extension 30, rotation 45 each way
      {"thigh", {-30, 45}, {-120, 30}, {-45, 45}},
      // knee: a hinge, flexion 135 backward
      {"shin", {0, 0}, {0, 135}, {0, 0}},
      // ankle: inversion 35 .. eversion 15, dorsiflexion 20 .. plantarflexion 50,
      // adduction 20 .. abduction 10 of the forefoot
      {"foot", {-35, 15}, {-20, 50}, {-20, 10}},
  };
  return ranges;
}

Mannequin BuildMannequin(const MannequinOptions& options) {
  // Built in the OBJ frame with y up, facing +z, its left side toward +x; about 18 units tall.
  // Turned at the end to face +x.
  Mannequin m;
  auto addPart = [&m](MannequinPart part) {
    m.parts.push_back(std::move(part));
    return static_cast<int>(m.parts.size()) - 1;
  };
  auto addNode = [&m](const std::string& name, int parent, std::vector<int> parts, V3D pivot) {
    MannequinNode node;
    node.name = name;
    node.parent = parent;
    node.parts = std::move(parts);
    node.pivot = pivot;
    m.nodes.push_back(node);
    return static_cast<int>(m.nodes.size()) - 1;
  };
  // A group node: the joint ball at the pivot is the centre member.
  auto addJoint = [&](const std::string& ball, float ballRadius, MannequinPart part, int parent, V3D pivot) {
    int ballIndex = addPart(Ball(ball, pivot, ballRadius));
    std::string name = part.name;
    int partIndex = addPart(std::move(part));
    return addNode(name, parent, {ballIndex, partIndex}, pivot);
  };

  // Trunk. The pelvis, a root model, pivots at the centre of its own box.
  V3D pelvisCentre = {0.0f, 9.95f, 0.0f};
  // Shapes that show which way the figure faces, out of collisions: each sits mostly inside
  // its node's main part, which does the colliding.
  auto addDetail = [&](int node, MannequinPart part) {
    if (!options.hands) return;
    part.collision = false;
    m.nodes[node].parts.push_back(addPart(std::move(part)));
  };
  // Wider and taller at the back than at the front, as the hips seen from above: a tapered
  // capsule lying front to back, its box centred where the ellipsoid it replaced had its own
  // (the root turns about it). The cone meets the back cap 30 degrees above its equator, and
  // 28 rings put one on the equator, so the box's height is exact too.
  MannequinPart pelvisPart =
      options.hands ? Revolve("pelvis", true, TaperedCapsuleProfile(0.3, 0.9, 0.75, 28), kTrunkSegments,
                              {pelvisCentre - kAxisZ * 0.075f, kAxisZ, kAxisX, {1.5f / 0.9f, 1.0f, 0.85f / 0.9f}})
                    : Ellipsoid("pelvis", pelvisCentre, {1.5f, 0.85f, 0.95f});
  int pelvis = addNode("pelvis", -1, {addPart(std::move(pelvisPart))}, pelvisCentre);
  V3D waist = {0.0f, 10.95f, 0.0f};
  int abdomen = addJoint("waist_ball", 0.5f, Ellipsoid("abdomen", {0.0f, 11.9f, 0.0f}, {1.1f, 0.6f, 0.78f}),
                         pelvis, waist);
  V3D ribs = {0.0f, 12.8f, 0.0f};
  // The chest widens toward the shoulders: a tapered capsule squashed along its axis.
  MannequinPart chestPart = Revolve("chest", true, TaperedCapsuleProfile(0.9, 1.0, 1.35, kTrunkRings), kTrunkSegments,
                                    {{0.0f, 13.5f, 0.0f}, kAxisY, kAxisX, {0.95f, 0.58f, 0.64f}});
  int chest = addJoint("chest_ball", 0.5f, std::move(chestPart), abdomen, ribs);
  // A breast plane: a flat pad standing a little out of the chest's upper front.
  addDetail(chest, Ellipsoid("chest_front", {0.0f, 13.9f, 0.42f}, {1.0f, 0.38f, 0.5f}));
  V3D neckPivot = {0.0f, 14.95f, 0.0f};
  int neck = addJoint("neck_ball", 0.33f,
                      Capsule("neck", {0.0f, 15.3f, 0.0f}, 0.3f, {0.0f, 15.55f, 0.0f}, 0.3f, kAxisX, 1.0f, 1.0f,
                              kEndSegments, kEndRings),
                      chest, neckPivot);
  V3D headPivot = {0.0f, 15.95f, 0.0f};
  V3D headCentre = {0.0f, 17.0f, 0.12f};
  V3D headRadii = {0.78f, 1.0f, 0.95f};
  int head = addJoint("head_ball", 0.3f, Ellipsoid("head", headCentre, headRadii), neck, headPivot);
  // A nose ridge rising from the brow to its tip, and a brow line across the forehead: smooth,
  // no face, but the facing reads from every side and in silhouette.
  V3D noseTip = {0.0f, 16.75f, 1.03f};
  addDetail(head, Capsule("nose", {0.0f, 17.2f, 0.95f}, 0.1f, noseTip, 0.13f, kAxisX, 0.8f, 1.0f, kLimbSegments,
                          kLimbRings));
  addDetail(head, Ellipsoid("brow", {0.0f, 17.28f, 0.84f}, {0.45f, 0.1f, 0.28f}));
  m.nodes[head].hasEnd = true;
  m.nodes[head].end = V3D{headCentre.x, headCentre.y + headRadii.y, headCentre.z} + kAxisY * kEndClearance;
  // Key points just under the surface, where a pose detector sees the nose, eyes and ears;
  // the neck's between the shoulders.
  m.nodes[head].keypoints = {{"nose", noseTip + V3D{0.0f, 0.0f, 0.08f}},
                             {"eye_l", headCentre + V3D{0.3f, 0.15f, 0.85f}},
                             {"eye_r", headCentre + V3D{-0.3f, 0.15f, 0.85f}},
                             {"ear_l", headCentre + V3D{headRadii.x - 0.02f, 0.0f, 0.0f}},
                             {"ear_r", headCentre + V3D{0.02f - headRadii.x, 0.0f, 0.0f}}};
  m.nodes[chest].keypoints = {{"neck", {0.0f, 14.35f, 0.0f}}};

  for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
    const float sx = sideIndex == 0 ? 1.0f : -1.0f;  // left first, then its mirror image
    const std::string suffix = sideIndex == 0 ? "_l" : "_r";
    auto mirror = [sx](V3D v) { return V3D{v.x * sx, v.y, v.z}; };

    // Arm, hanging 15 degrees out from the body.
    V3D armDown = mirror(DownAndOut(15.0f));
    V3D armOut = mirror(DownAndOut(105.0f));  // across the arm in the front plane
    V3D shoulder = mirror({1.6f, 14.35f, 0.0f});
    V3D elbow = shoulder + armDown * 3.2f;
    V3D wrist = elbow + armDown * 2.75f;
    int upperArm = addJoint("shoulder_ball" + suffix, 0.42f,
                            Capsule("upper_arm" + suffix, shoulder + armDown * 0.62f, 0.4f, elbow - armDown * 0.42f,
                                    0.32f, armOut, 1.0f, 1.0f, kLimbSegments, kLimbRings),
                            chest, shoulder);
    int forearm = addJoint("elbow_ball" + suffix, 0.34f,
                           Capsule("forearm" + suffix, elbow + armDown * 0.4f, 0.32f, wrist - armDown * 0.3f, 0.24f,
                                   armOut, 1.0f, 1.0f, kLimbSegments, kLimbRings),
                           upperArm, elbow);
    // A palm flat across the arm's plane, facing the thigh, and five fingers.
    HandFrame handFrame{wrist, armDown, armOut, kAxisZ, suffix};
    int hand = addJoint("wrist_ball" + suffix, 0.24f, HandPalm(handFrame), forearm, wrist);
    m.nodes[upperArm].keypoints = {{"shoulder" + suffix, shoulder}};
    m.nodes[forearm].keypoints = {{"elbow" + suffix, elbow}};
    m.nodes[hand].keypoints = {{"wrist" + suffix, wrist}};
    if (options.hands) {
      AddFingers(m, hand, handFrame);
    } else {
      // The mitten of old: a tapered block, flat across the arm's plane, the chain's end.
      m.parts[m.nodes[hand].parts[1]] = Capsule("hand" + suffix, wrist + armDown * 0.4f, 0.3f, wrist + armDown * 1.3f,
                                                0.2f, armOut, 0.65f, 1.0f, kEndSegments, kEndRings);
      m.nodes[hand].hasEnd = true;
      m.nodes[hand].end = wrist + armDown * (1.5f + kEndClearance);
    }

    // Leg, straight down.
    V3D hip = mirror({1.0f, 9.0f, 0.0f});
    V3D knee = mirror({1.0f, 5.0f, 0.0f});
    V3D ankle = mirror({1.0f, 0.95f, 0.0f});
    V3D up = kAxisY;
    int thigh = addJoint("hip_ball" + suffix, 0.5f,
                         Capsule("thigh" + suffix, hip - up * 0.85f, 0.62f, knee + up * 0.55f, 0.44f, kAxisX, 1.0f,
                                 1.0f, kLimbSegments, kLimbRings),
                         pelvis, hip);
    int shin = addJoint("knee_ball" + suffix, 0.4f,
                        Capsule("shin" + suffix, knee - up * 0.55f, 0.42f, ankle + up * 0.55f, 0.3f, kAxisX, 1.0f,
                                1.0f, kLimbSegments, kLimbRings),
                        thigh, knee);
    // A wedge from heel to toes, wider than high, its sole on the floor.
    V3D heel = mirror({1.0f, 0.33f, -0.35f});
    V3D toes = mirror({1.0f, 0.25f, 1.65f});
    int foot = addJoint("ankle_ball" + suffix, 0.3f,
                        Capsule("foot" + suffix, heel, 0.33f, toes, 0.25f, kAxisX, 1.15f, 1.0f, kEndSegments, kEndRings),
                        shin, ankle);
    m.nodes[foot].hasEnd = true;
    m.nodes[foot].end = toes + Normalize(toes - heel) * (0.25f + kEndClearance);
    m.nodes[thigh].keypoints = {{"hip" + suffix, hip}};
    m.nodes[shin].keypoints = {{"knee" + suffix, knee}};
    // The big toe on the inner side of the toe end, the small toe on the outer, the heel at
    // the back of the sole.
    m.nodes[foot].keypoints = {{"ankle" + suffix, ankle},
                               {"big_toe" + suffix, mirror({0.82f, 0.22f, 1.75f})},
                               {"small_toe" + suffix, mirror({1.18f, 0.22f, 1.65f})},
                               {"heel" + suffix, mirror({1.0f, 0.1f, -0.5f})}};
  }

  // Children are listed in the order the tree takes them: a node's first child decides where
  // its end point lies, so the abdomen comes before the legs and the neck before the arms.
  std::vector<MannequinNode> ordered;
  std::vector<int> newIndex(m.nodes.size(), -1);
  std::function<void(int)> visit = [&](int node) {
    newIndex[node] = static_cast<int>(ordered.size());
    ordered.push_back(m.nodes[node]);
    for (size_t child = 0; child < m.nodes.size(); ++child)
      if (m.nodes[child].parent == node) visit(static_cast<int>(child));
  };
  visit(pelvis);
  for (MannequinNode& node : ordered)
    if (node.parent >= 0) node.parent = newIndex[node.parent];
  m.nodes = ordered;
  SetAnatomicalLimits(m);
  ApplyBodyType(m, options.type);
  if (!options.hands) {
    for (MannequinNode& node : m.nodes) node.keypoints.clear();  // as the figure had none
  }

  // Face +x (left side toward -z), which the reader turns into the world's +x: the program's
  // first view looks from +x, so it opens on the figure's front, both arms in sight.
  auto turn = [](V3D v) { return V3D{v.z, v.y, -v.x}; };
  for (MannequinPart& part : m.parts) {
    for (V3D& p : part.positions) p = turn(p);
    for (V3D& n : part.normals) n = turn(n);
  }
  for (MannequinNode& node : m.nodes) {
    node.pivot = turn(node.pivot);
    node.end = turn(node.end);
    for (MannequinKeypoint& point : node.keypoints) point.position = turn(point.position);
  }
  return m;
}

std::string MannequinObjText(const Mannequin& mannequin) {
  std::string out = "# Karvel's wooden mannequin, written by tools/make_mannequin. Y up, faces +x.\n";
  unsigned base = 1;
  for (const MannequinPart& part : mannequin.parts) {
    out += "o " + part.name + "\n";
    for (V3D p : part.positions) AppendVector(out, "v", p);
    for (V3D n : part.normals) AppendVector(out, "vn", n);
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
      char line[96];
      unsigned a = base + part.triangles[t], b = base + part.triangles[t + 1], c = base + part.triangles[t + 2];
      std::snprintf(line, sizeof line, "f %u//%u %u//%u %u//%u\n", a, a, b, b, c, c);
      out += line;
    }
    base += static_cast<unsigned>(part.positions.size());
  }
  return out;
}

V3D MannequinDirectionAttributes(V3D pivot, V3D end) {
  // World (Z up) vector from the end point to the pivot; the file gives (x, -z, y) of it.
  V3D objVector = pivot - end;
  V3D world = {objVector.x, -objVector.z, objVector.y};
  return {world.x, -world.z, world.y};
}

std::string MannequinXmlText(const Mannequin& mannequin, const std::string& objSource,
                             const std::string& poseLibrary) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<!-- Karvel's wooden mannequin, written by tools/make_mannequin. Every joint is a group\n";
  out += "     whose centre member is the joint ball, so each part turns about its joint. -->\n";
  out += "<root source=\"" + objSource + "\"";
  if (!poseLibrary.empty()) out += " poses=\"" + poseLibrary + "\"";
  // The mannequin is modelled in tenths of a metre: 18 units make a person 1.8 m tall.
  out += " unit=\"0.1\">\n";
  std::function<void(int, int)> writeNode = [&](int index, int depth) {
    const MannequinNode& node = mannequin.nodes[index];
    std::string indent(2 * depth, ' ');
    bool group = node.parent >= 0;
    if (group) {
      out += indent + "<group>\n";
      for (size_t i = 0; i < node.parts.size(); ++i) {
        const MannequinPart& part = mannequin.parts[node.parts[i]];
        out += indent + "  <groupmember name=\"" + part.name + "\"";
        if (i == 0) out += " center=\"1\"";
        out += part.collision ? " collision=\"true\"" : " collision=\"false\"";
        out += "/>\n";
      }
    } else {
      const MannequinPart& part = mannequin.parts[node.parts[0]];
      // "collision" before "name": the loader stops reading a model's attributes at "name".
      out += indent + "<model collision=\"" + (part.collision ? "true" : "false") + "\" name=\"" + part.name + "\">\n";
    }
    if (node.hasEnd) {
      V3D d = MannequinDirectionAttributes(node.pivot, node.end);
      out += indent + "  <direction x=\"";
      AppendNumber(out, d.x);
      out += "\" y=\"";
      AppendNumber(out, d.y);
      out += "\" z=\"";
      AppendNumber(out, d.z);
      out += "\"/>\n";
    }
    if (node.limits.Any()) {
      out += indent + "  <limits";
      AppendRange(out, "x", node.limits.min[0], node.limits.max[0]);
      AppendRange(out, "y", node.limits.min[1], node.limits.max[1]);
      AppendRange(out, "z", node.limits.min[2], node.limits.max[2]);
      out += "/>\n";
    }
    for (const MannequinKeypoint& point : node.keypoints) {
      out += indent + "  <keypoint name=\"" + point.name + "\" x=\"";
      AppendNumber(out, point.position.x);
      out += "\" y=\"";
      AppendNumber(out, point.position.y);
      out += "\" z=\"";
      AppendNumber(out, point.position.z);
      out += "\"/>\n";
    }
    for (size_t child = 0; child < mannequin.nodes.size(); ++child)
      if (mannequin.nodes[child].parent == index) writeNode(static_cast<int>(child), depth + 1);
    out += indent + (group ? "</group>\n" : "</model>\n");
  };
  for (size_t i = 0; i < mannequin.nodes.size(); ++i)
    if (mannequin.nodes[i].parent < 0) writeNode(static_cast<int>(i), 1);
  out += "</root>\n";
  return out;
}

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "can't write \"%s\"\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "can't write \"%s\"\n", path.c_str());
  return ok;
}

}  // namespace

bool WriteMannequin(const std::string& folder, const MannequinOptions& options) {
  Mannequin mannequin = BuildMannequin(options);
  std::string prefix = folder.empty() ? std::string() : folder + "/";
  const std::string obj = BodyTypeObjFile(options.type);
  // One library of named poses for every type: the adult's.
  const std::string library = options.type == BodyType::kAdult ? std::string() : "Karvel.poses";
  return WriteText(prefix + obj, MannequinObjText(mannequin)) &&
         WriteText(prefix + BodyTypeFigureFile(options.type), MannequinXmlText(mannequin, obj, library));
}
