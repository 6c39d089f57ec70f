// Each type is a table of stretch factors per body region, over an overall size. A node's
// stretch is a symmetric linear map about its pivot: `length` along the bone (toward its first
// child's pivot, or its end), `width` across it toward the figure's side, `depth` across both.
// Linear maps keep every part closed and convex and a key point inside its part; the normals
// go through the inverse map.
#include "tools/lib/MannequinBodyType.h"

#include <algorithm>
#include <cmath>

#include "hierarchy/BodyTypeFigures.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/MannequinShapes.h"

namespace {

struct Stretch {
  double length, width, depth;
};

// Factors relative to the adult; `size` scales the whole figure on top of them. A limb is no
// thicker for its length at the knee and the elbow than the female's, so that the deepest
// bends of the bundled poses stay free of collisions on every type.
struct Proportions {
  double size;
  Stretch pelvis, abdomen, chest, neck, head, upperArm, forearm, hand, thigh, shin, foot;
};

constexpr Stretch Even(double f) { return {f, f, f}; }

const Proportions& ProportionsOf(BodyType type) {
  // Heads are counted as the figure's height over its head's; the adult counts 7.5 by the
  // usual measure (chin to crown with the jaw the mannequin does not have), the child about 5
  // by the same measure and the heroic figure 8.
  static const Proportions adult = {1.0,      Even(1.0), Even(1.0), Even(1.0), Even(1.0), Even(1.0),
                                    Even(1.0), Even(1.0), Even(1.0), Even(1.0), Even(1.0), Even(1.0)};
  // Narrower shoulders and waist, wider hips, slimmer arms, smaller hands and feet.
  static const Proportions female = {0.95,
                                     {1.0, 1.22, 1.08},
                                     {1.0, 0.82, 0.9},
                                     {0.97, 0.84, 0.95},
                                     {1.05, 0.82, 0.82},
                                     Even(0.98),
                                     {1.0, 0.85, 0.85},
                                     {1.0, 0.82, 0.82},
                                     Even(0.88),
                                     {1.0, 1.1, 1.08},
                                     {1.0, 0.95, 0.95},
                                     Even(0.88)};
  // Broader chest and shoulders, narrower hips, a thicker neck and upper arms.
  static const Proportions male = {1.03,
                                   {1.0, 0.92, 1.0},
                                   {1.0, 1.08, 1.05},
                                   {1.0, 1.16, 1.08},
                                   {0.95, 1.25, 1.2},
                                   Even(1.0),
                                   {1.0, 1.12, 1.12},
                                   {1.0, 1.0, 1.0},
                                   Even(1.06),
                                   {1.0, 1.06, 1.06},
                                   {1.0, 0.98, 0.98},
                                   Even(1.06)};
  // Small, with a big head on a short neck, a round belly, short limbs.
  static const Proportions child = {0.6,
                                    {1.0, 1.0, 1.05},
                                    {1.0, 1.05, 1.15},
                                    {0.95, 1.0, 1.1},
                                    {0.6, 1.1, 1.1},
                                    Even(1.45),
                                    {0.92, 0.98, 0.98},
                                    {0.9, 0.9, 0.9},
                                    Even(1.05),
                                    {0.88, 0.93, 0.93},
                                    {0.88, 0.86, 0.86},
                                    Even(1.0)};
  // Tall, a small head, broad shoulders on a thick neck, long strong legs.
  static const Proportions heroic = {1.06,
                                     {1.0, 0.95, 1.0},
                                     {1.0, 1.0, 1.05},
                                     {1.04, 1.26, 1.15},
                                     {0.9, 1.4, 1.3},
                                     Even(0.955),
                                     {1.06, 1.2, 1.2},
                                     {1.08, 1.05, 1.05},
                                     Even(1.1),
                                     {1.07, 1.14, 1.14},
                                     {1.07, 1.0, 1.0},
                                     Even(1.08)};
  switch (type) {
    case BodyType::kFemale: return female;
    case BodyType::kMale: return male;
    case BodyType::kChild: return child;
    case BodyType::kHeroic: return heroic;
    case BodyType::kAdult: break;
  }
  return adult;
}

// The region of a node by its name: the side ending goes, a finger is the hand's.
const Stretch& RegionOf(const Proportions& p, std::string name) {
  if (name.size() > 2 && name[name.size() - 2] == '_' && (name.back() == 'l' || name.back() == 'r'))
    name.resize(name.size() - 2);
  for (const char* finger : {"thumb", "index", "middle", "ring", "pinky"})
    if (name.rfind(finger, 0) == 0) return p.hand;
  const std::pair<const char*, const Stretch*> regions[] = {
      {"pelvis", &p.pelvis},     {"abdomen", &p.abdomen}, {"chest", &p.chest}, {"neck", &p.neck},
      {"head", &p.head},         {"upper_arm", &p.upperArm}, {"forearm", &p.forearm}, {"hand", &p.hand},
      {"thigh", &p.thigh},       {"shin", &p.shin},       {"foot", &p.foot}};
  for (const auto& [region, stretch] : regions)
    if (name == region) return *stretch;
  return p.pelvis;  // every node is named above; a new one stretches as the trunk does
}

struct Vec {
  double x, y, z;
};
Vec Of(V3D v) { return {v.x, v.y, v.z}; }
V3D ToV3D(Vec v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
double DotOf(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Scaled(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Sum(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Difference(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Unit(Vec a) { return Scaled(a, 1.0 / std::sqrt(DotOf(a, a))); }
Vec CrossOf(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A node's map: p -> to + sum over the frame's axes of factor * (axis . (p - from)) * axis.
struct NodeMap {
  Vec from, to;
  Vec axes[3];
  double factors[3];
  Vec Point(Vec p) const { return Sum(to, Linear(Difference(p, from), false)); }
  Vec Linear(Vec v, bool inverse) const {
    Vec out = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i)
      out = Sum(out, Scaled(axes[i], DotOf(axes[i], v) * (inverse ? 1.0 / factors[i] : factors[i])));
    return out;
  }
  // The map is symmetric, so the normals' map (its inverse transpose) is its inverse.
  Vec Normal(Vec n) const { return Unit(Linear(n, true)); }
};

}  // namespace

const std::vector<BodyType>& AllBodyTypes() {
  static const std::vector<BodyType> types = {BodyType::kAdult, BodyType::kFemale, BodyType::kMale, BodyType::kChild,
                                              BodyType::kHeroic};
  return types;
}

const char* BodyTypeName(BodyType type) {
  // The program's own list, in the same order as the enumeration.
  return BodyTypeNames()[static_cast<size_t>(type)].c_str();
}

std::string BodyTypeFigureFile(BodyType type) { return BodyTypeFileName("Karvel", BodyTypeName(type), ".xml"); }

std::string BodyTypeObjFile(BodyType type) { return BodyTypeFileName("mannequin", BodyTypeName(type), ".obj"); }

void ApplyBodyType(Mannequin& m, BodyType type) {
  if (type == BodyType::kAdult) return;  // byte for byte the figure it always was
  const Proportions& p = ProportionsOf(type);
  double floor = 1e30;
  for (const MannequinPart& part : m.parts)
    for (V3D v : part.positions) floor = std::min(floor, static_cast<double>(v.y));

  // Parents come before their children, so each pivot is placed by a map already made.
  std::vector<NodeMap> maps(m.nodes.size());
  for (size_t n = 0; n < m.nodes.size(); ++n) {
    const MannequinNode& node = m.nodes[n];
    Vec bone = {0.0, 1.0, 0.0};  // the root's: up
    for (size_t child = n + 1; child < m.nodes.size(); ++child) {
      if (m.nodes[child].parent == static_cast<int>(n)) {
        bone = Difference(Of(m.nodes[child].pivot), Of(node.pivot));
        break;
      }
    }
    if (node.hasEnd) bone = Difference(Of(node.end), Of(node.pivot));
    NodeMap& map = maps[n];
    map.axes[0] = Unit(bone);
    // Across the bone toward the figure's side, unless the bone runs that way itself.
    Vec side = std::fabs(map.axes[0].x) < 0.9 ? Vec{1.0, 0.0, 0.0} : Vec{0.0, 0.0, 1.0};
    map.axes[1] = Unit(Difference(side, Scaled(map.axes[0], DotOf(side, map.axes[0]))));
    map.axes[2] = CrossOf(map.axes[0], map.axes[1]);
    const Stretch& stretch = RegionOf(p, node.name);
    map.factors[0] = p.size * stretch.length;
    map.factors[1] = p.size * stretch.width;
    map.factors[2] = p.size * stretch.depth;
    map.from = Of(node.pivot);
    map.to = node.parent < 0 ? Scaled(map.from, p.size) : maps[node.parent].Point(map.from);
  }

  std::vector<int> owner(m.parts.size(), -1);
  for (size_t n = 0; n < m.nodes.size(); ++n)
    for (int part : m.nodes[n].parts) owner[part] = static_cast<int>(n);
  for (size_t i = 0; i < m.parts.size(); ++i) {
    if (owner[i] < 0) continue;
    const NodeMap& map = maps[owner[i]];
    for (V3D& v : m.parts[i].positions) v = ToV3D(map.Point(Of(v)));
    for (V3D& normal : m.parts[i].normals) normal = ToV3D(map.Normal(Of(normal)));
  }
  for (size_t n = 0; n < m.nodes.size(); ++n) {
    MannequinNode& node = m.nodes[n];
    const NodeMap& map = maps[n];
    for (MannequinKeypoint& point : node.keypoints) point.position = ToV3D(map.Point(Of(point.position)));
    if (node.hasEnd) {
      // The end keeps its clearance beyond the tip, which the program's end marker needs
      // whatever the figure's size.
      Vec away = Unit(Difference(Of(node.end), Of(node.pivot)));
      Vec tip = map.Point(Difference(Of(node.end), Scaled(away, kEndClearance)));
      Vec newAway = Unit(Difference(tip, map.to));
      node.end = ToV3D(Sum(tip, Scaled(newAway, kEndClearance)));
    }
    node.pivot = ToV3D(map.to);
  }

  // Back onto the floor: the stretched legs moved the soles.
  double lowest = 1e30;
  for (const MannequinPart& part : m.parts)
    for (V3D v : part.positions) lowest = std::min(lowest, static_cast<double>(v.y));
  const V3D lift = {0.0f, static_cast<float>(floor - lowest), 0.0f};
  for (MannequinPart& part : m.parts)
    for (V3D& v : part.positions) v += lift;
  for (MannequinNode& node : m.nodes) {
    node.pivot += lift;
    if (node.hasEnd) node.end += lift;
    for (MannequinKeypoint& point : node.keypoints) point.position += lift;
  }
}
