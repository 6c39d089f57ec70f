// Fingers as chains of tapered capsules with a gap around every joint wide enough for a right
// angle bend without the neighbours meeting: the capsule ends stand 1.5 radii from the pivot,
// so two bent neighbours keep 2.1 radii between their end spheres.
#include "tools/lib/MannequinHand.h"

#include <algorithm>
#include <cmath>

#include "tools/lib/MannequinShapes.h"

const char* const kFingerNames[5] = {"thumb", "index", "middle", "ring", "pinky"};

namespace {

constexpr int kFingerSegments = 14, kFingerRings = 8;
constexpr int kFingerBallSegments = 12, kFingerBallRings = 5;

// The palm: a capsule flattened across the hand, its near end at `kPalmStart` from the wrist.
constexpr float kPalmNear = 0.45f, kPalmFar = 0.72f, kPalmRadius = 0.3f, kPalmFarRadius = 0.29f;
constexpr float kPalmThickness = 0.5f, kPalmWidth = 1.3f;
// The knuckles stand this far beyond the palm's rounded end.
constexpr float kKnuckleGap = 0.1f;
// Fingertip end points stand farther out than the body's: the end marker of one finger must
// clear the longer neighbour's tip.
constexpr float kFingerEndClearance = 0.4f;

struct FingerShape {
  float front;       // knuckle offset toward the thumb's side
  float fan;         // radians of the finger's turn toward the thumb's side in the palm's plane
  float radius;      // at the knuckle; the segments taper from it
  float lengths[3];  // knuckle to knuckle, the last one to the tip
};

// Index, middle, ring, pinky (the thumb has its own placement). They fan out a little, as a
// relaxed hand does: neighbouring tips keep room for a small spread of either.
const FingerShape kFingers[4] = {
    {0.27f, 0.07f, 0.075f, {0.42f, 0.27f, 0.25f}},
    {0.09f, 0.0f, 0.078f, {0.47f, 0.30f, 0.27f}},
    {-0.09f, -0.07f, 0.072f, {0.44f, 0.28f, 0.25f}},
    {-0.26f, -0.14f, 0.062f, {0.35f, 0.23f, 0.22f}},
};
// Radii at the segment ends, as fractions of the knuckle radius.
const float kTaper[4] = {1.0f, 0.92f, 0.85f, 0.78f};

// The thumb: its base joint in front of the palm, toward the palm side, three segments
// whose directions bend slowly toward the fingers.
constexpr float kThumbAlong = 0.28f, kThumbFront = 0.36f, kThumbOut = -0.16f;
constexpr float kThumbRadius = 0.092f;
const float kThumbLengths[3] = {0.42f, 0.3f, 0.27f};

// Along the palm's axis, the distance from the wrist to the palm's end at `front`.
float PalmEnd(float front) {
  const float half = kPalmFarRadius * kPalmWidth;
  const float t = front / half;
  return kPalmFar + kPalmFarRadius * std::sqrt(std::max(0.0f, 1.0f - t * t));
}

// The hand's key points in the order pose detectors number them: 0 the wrist, then four per
// finger from the thumb to the pinky, base joint to tip (`point` 0 to 3; the wrist is -1).
std::string HandKeypointName(const HandFrame& f, int finger, int point) {
  const int number = point < 0 ? 0 : 1 + 4 * finger + point;
  return "hand" + f.suffix + "_" + std::to_string(number);
}

V3D At(const HandFrame& f, float along, float out, float front) {
  return f.wrist + (f.down * along + f.out * out + f.front * front) * f.size;
}

}  // namespace

MannequinPart HandPalm(const HandFrame& f) {
  return Capsule("hand" + f.suffix, At(f, kPalmNear, 0, 0), kPalmRadius * f.size, At(f, kPalmFar, 0, 0),
                 kPalmFarRadius * f.size, f.out, kPalmThickness, kPalmWidth, kEndSegments, kEndRings);
}

void AddFingers(Mannequin& m, int hand, const HandFrame& f) {
  m.nodes[hand].keypoints.push_back({HandKeypointName(f, 0, -1), f.wrist});
  // One finger: pivots along `directions` from `base`, each segment a node under the last.
  auto addFinger = [&](int finger, V3D base, const V3D directions[3], const float lengths[3],
                       float radius) {
    const float gap = 1.5f * radius;
    int parent = hand;
    V3D pivot = base;
    for (int s = 0; s < 3; ++s) {
      const std::string name = std::string(kFingerNames[finger]) + "_" + std::to_string(s + 1);
      const V3D d = directions[s];
      const float length = lengths[s] * f.size;
      const float ra = radius * kTaper[s] * f.size, rb = radius * kTaper[s + 1] * f.size;
      const V3D next = pivot + d * length;
      // The tip segment ends in its own round end; the others leave the gap to the next joint.
      const V3D end = s == 2 ? next - d * rb : next - d * (gap * f.size);
      MannequinPart ball = Ball(name + "_ball" + f.suffix, pivot, ra * 1.05f, kFingerBallSegments, kFingerBallRings);
      MannequinPart segment = Capsule(name + f.suffix, pivot + d * (gap * f.size), ra, end, rb, f.out, 1.0f, 1.0f,
                                      kFingerSegments, kFingerRings);
      m.parts.push_back(std::move(ball));
      m.parts.push_back(std::move(segment));
      MannequinNode node;
      node.name = name + f.suffix;
      node.parent = parent;
      node.parts = {static_cast<int>(m.parts.size()) - 2, static_cast<int>(m.parts.size()) - 1};
      node.pivot = pivot;
      node.keypoints.push_back({HandKeypointName(f, finger, s), pivot});
      if (s == 2) {
        node.hasEnd = true;
        node.end = next + d * (kFingerEndClearance * f.size);
        // The tip: the centre of the segment's round end.
        node.keypoints.push_back({HandKeypointName(f, finger, 3), end});
      }
      m.nodes.push_back(node);
      parent = static_cast<int>(m.nodes.size()) - 1;
      pivot = next;
    }
  };
  // Middle first, then its neighbours outward, the thumb last.
  for (int finger : {1, 0, 2, 3}) {
    const FingerShape& shape = kFingers[finger];
    const V3D base = At(f, PalmEnd(shape.front) + kKnuckleGap, 0, shape.front);
    const V3D along = f.down * std::cos(shape.fan) + f.front * std::sin(shape.fan);
    const V3D directions[3] = {along, along, along};
    addFinger(finger + 1, base, directions, shape.lengths, shape.radius);
  }
  const V3D thumbBase = At(f, kThumbAlong, kThumbOut, kThumbFront);
  // Down the palm's front edge, a little forward and toward the palm side, where it
  // swings across the palm (about the palm's normal) clear of its surface.
  const V3D thumbDirections[3] = {Normalize(f.down * 0.7f + f.front * 0.5f - f.out * 0.45f),
                                  Normalize(f.down * 0.8f + f.front * 0.4f - f.out * 0.4f),
                                  Normalize(f.down * 0.85f + f.front * 0.3f - f.out * 0.35f)};
  addFinger(0, thumbBase, thumbDirections, kThumbLengths, kThumbRadius);
}
