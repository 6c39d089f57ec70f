// The posing tool's pure geometry: the two-bone solution, cyclic coordinate descent and the
// Euler clamp of joint limits, on plain matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ik/Ccd.h"
#include "ik/JointLimits.h"
#include "ik/TwoBone.h"
#include "support/Approx.h"
#include "view/Matrix.h"

namespace {

V3D Pivot(const float* m) { return {m[12], m[13], m[14]}; }

// A point given in the frame of before, carried to the frame of after.
V3D Carried(const float* before, const float* after, V3D point) {
  float inverse[16];
  MatrixAffineInverse(before, inverse);
  return TransformPoint(after, TransformPoint(inverse, point));
}

// The chain of the table: shoulder S at the origin, elbow E bent forward (+x) below it, wrist
// W straight below S; 6 units tall.
//   S (0, 0, 0)
//    \_ E (0.6, 0, -2.94)
//    /
//   W (0, 0, -5.88)
struct Chain {
  float upper[16];
  float middle[16];
  V3D end;
};

Chain BentArm() {
  Chain chain;
  MatrixIdentity(chain.upper);
  MatrixTranslation({0.6f, 0.0f, -2.94f}, chain.middle);
  chain.end = {0.0f, 0.0f, -5.88f};
  return chain;
}

constexpr float kDiagonal = 6.0f;
constexpr float kReach = 1e-4f * kDiagonal;

TEST(TwoBone, ReachesReachableTargetsAndKeepsTheBendPlane) {
  const V3D targets[] = {{0, 0, -4}, {1.5f, 0, -4}, {-2, 0, -3}, {1, 2, -4},
                         {0.5f, -1, -2}, {3, 0, 0}, {0, 0, -5.9f}};
  const Chain chain = BentArm();
  const float l1 = Length(Pivot(chain.middle)), l2 = Length(chain.end - Pivot(chain.middle));
  const V3D oldNormal = Normalize(Cross(Pivot(chain.middle), chain.end - Pivot(chain.middle)));
  for (V3D target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
    TwoBoneSolution out;
    ASSERT_TRUE(SolveTwoBone(chain.upper, chain.middle, chain.end, target, kZero, &out));
    EXPECT_TRUE(out.reached);
    EXPECT_LT(Length(out.end - target), kReach);
    const V3D elbow = Pivot(out.middle);
    ExpectNear(Pivot(out.upper), kZero);
    EXPECT_NEAR(Length(elbow), l1, kReach);
    // The bones stay rigid: the elbow rides on the upper node, the wrist on the middle one.
    ExpectNear(Carried(chain.upper, out.upper, Pivot(chain.middle)), elbow, kReach);
    ExpectNear(Carried(chain.middle, out.middle, chain.end), out.end, kReach);
    EXPECT_NEAR(Length(out.end - elbow), l2, kReach);
    // The elbow stays on its side of the shoulder-wrist line.
    const V3D newNormal = Cross(elbow, out.end - elbow);
    EXPECT_GT(Dot(Normalize(newNormal), oldNormal), 0.5f);
  }
}

TEST(TwoBone, OutOfReachPointsStraightAtTheTarget) {
  const V3D targets[] = {{0, 0, -20}, {10, 0, 0}, {3, 4, 5}};
  const Chain chain = BentArm();
  const float l1 = Length(Pivot(chain.middle)), l2 = Length(chain.end - Pivot(chain.middle));
  for (V3D target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
    TwoBoneSolution out;
    ASSERT_TRUE(SolveTwoBone(chain.upper, chain.middle, chain.end, target, kZero, &out));
    EXPECT_FALSE(out.reached);
    const V3D u = Normalize(target);
    ExpectNear(Pivot(out.middle), u * l1, kReach);
    ExpectNear(out.end, u * (l1 + l2), kReach);
    ExpectNear(Carried(chain.middle, out.middle, chain.end), out.end, kReach);
  }
}

TEST(TwoBone, StraightChainBendsTowardItsRestBend) {
  Chain chain;
  MatrixIdentity(chain.upper);
  MatrixTranslation({0, 0, -3}, chain.middle);
  chain.end = {0, 0, -6};
  const V3D bends[] = {kAxisX, -kAxisX, kAxisY, {0.3f, -1, 0.2f}};
  for (V3D bend : bends) {
    SCOPED_TRACE(testing::Message() << bend.x << " " << bend.y << " " << bend.z);
    TwoBoneSolution out;
    ASSERT_TRUE(SolveTwoBone(chain.upper, chain.middle, chain.end, {0, 0, -4}, bend, &out));
    EXPECT_LT(Length(out.end - V3D{0, 0, -4}), kReach);
    const V3D side = {bend.x, bend.y, 0};
    EXPECT_GT(Dot(Pivot(out.middle), Normalize(side)), 1.0f);
  }
}

TEST(TwoBone, DegenerateInputsLeaveTheChain) {
  Chain chain = BentArm();
  TwoBoneSolution out;
  EXPECT_FALSE(SolveTwoBone(chain.upper, chain.middle, chain.end, kZero, kZero, &out));
  EXPECT_FALSE(SolveTwoBone(chain.upper, chain.middle, chain.end, {NAN, 0, 0}, kZero, &out));
  chain.end = Pivot(chain.middle);
  EXPECT_FALSE(SolveTwoBone(chain.upper, chain.middle, chain.end, {0, 0, -4}, kZero, &out));
}

// A chain of four joints hanging down from the origin, one unit apart, the effector one unit
// below the last.
std::vector<CcdJoint> HangingChain(const JointLimits* limits, const float* rest) {
  std::vector<CcdJoint> joints(4);
  for (size_t i = 0; i < joints.size(); ++i) {
    MatrixTranslation({0, 0, i == 0 ? 0.0f : -1.0f}, joints[i].local);
    joints[i].limits = limits;
    joints[i].restLocal = limits ? rest + 16 * i : nullptr;
  }
  return joints;
}

TEST(Ccd, ReachesReachableTargetsWithinTenPasses) {
  const V3D targets[] = {{1.5f, 0, -2.5f}, {2, 1, -1}, {0.5f, 0.5f, -3.5f}, {-2, 0, 1}};
  float base[16];
  MatrixIdentity(base);
  for (V3D target : targets) {
    SCOPED_TRACE(testing::Message() << target.x << " " << target.y << " " << target.z);
    std::vector<CcdJoint> joints = HangingChain(nullptr, nullptr);
    const int passes = SolveCcd(base, joints, {0, 0, -1}, target, 10, 1e-3f);
    EXPECT_LE(passes, 10);
    EXPECT_LT(Length(CcdEffector(base, joints, {0, 0, -1}) - target), 1e-3f);
    for (size_t i = 1; i < joints.size(); ++i) EXPECT_EQ(joints[i].local[14], -1.0f);
  }
}

TEST(Ccd, RespectsLimits) {
  // Each joint bends about Y within 0..40 degrees; X and Z are locked. A target far to the
  // side cannot be reached, but no joint may leave its range on the way.
  JointLimits limits;
  limits.limited[0] = limits.limited[1] = limits.limited[2] = true;
  limits.max[1] = 40.0f;
  float base[16];
  MatrixIdentity(base);
  std::vector<CcdJoint> rest = HangingChain(nullptr, nullptr);
  std::vector<float> restLocals;
  for (const CcdJoint& joint : rest) restLocals.insert(restLocals.end(), joint.local, joint.local + 16);
  for (V3D target : {V3D{-3, 0, -1}, V3D{3, 2, 0}, V3D{0, 3, -2}}) {
    std::vector<CcdJoint> joints = HangingChain(&limits, restLocals.data());
    SolveCcd(base, joints, {0, 0, -1}, target, 10, 1e-3f);
    for (size_t i = 0; i < joints.size(); ++i) {
      SCOPED_TRACE(i);
      float angles[3];
      float delta[16];
      MatrixCopy(joints[i].local, delta);
      delta[12] = delta[13] = delta[14] = 0.0f;
      EulerAngles(delta, angles);
      EXPECT_NEAR(angles[0], 0.0f, 1e-3f);
      EXPECT_NEAR(angles[2], 0.0f, 1e-3f);
      EXPECT_GE(angles[1], -1e-3f);
      EXPECT_LE(angles[1], 40.0f + 1e-3f);
    }
  }
}

TEST(EulerAngles, RoundTripsThroughTheRotation) {
  const float triples[][3] = {{0, 0, 0},    {30, 0, 0},   {0, -45, 0},  {0, 0, 120},
                              {10, 20, 30}, {-170, 80, 5}, {45, 90, 0}, {0, -90, 60}};
  for (const auto& triple : triples) {
    SCOPED_TRACE(testing::Message() << triple[0] << " " << triple[1] << " " << triple[2]);
    float m[16], angles[3], back[16];
    EulerRotation(triple, m);
    EulerAngles(m, angles);
    EulerRotation(angles, back);
    ExpectMatrixNear(back, m, 1e-5f);
    if (std::fabs(triple[1]) < 89.0f) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(angles[i], triple[i], 1e-3f);
    }
  }
}

TEST(EulerRotation, AppliesXThenYThenZAboutFixedAxes) {
  // x = 90 takes Y to Z; then z = 90 takes that Z to itself and X to Y.
  float m[16];
  const float angles[3] = {90, 0, 90};
  EulerRotation(angles, m);
  ExpectNear(TransformDirection(m, kAxisY), kAxisZ);
  ExpectNear(TransformDirection(m, kAxisX), kAxisY);
}

// The elbow hinge of the figure file's example: x bends 0..150, y and z locked.
JointLimits Elbow() {
  JointLimits limits;
  limits.limited[0] = limits.limited[1] = limits.limited[2] = true;
  limits.max[0] = 150.0f;
  return limits;
}

TEST(ClampToLimits, ElbowHingeClampsAndSlides) {
  struct Case {
    const char* name;
    float angles[3];  // the dragged turn
    float clampedX;   // the hinge's angle after the clamp
    bool changed;
  };
  const Case cases[] = {
      {"within", {75, 0, 0}, 75, false},
      {"at zero", {0, 0, 0}, 0, false},
      {"at 150", {150, 0, 0}, 150, false},
      {"just beyond 150", {151, 0, 0}, 150, true},
      {"far beyond 150", {175, 0, 0}, 150, true},
      {"the wrong way", {-20, 0, 0}, 0, true},
      {"sideways part dropped", {60, 15, -10}, 60, true},
      {"beyond and sideways", {160, 5, 5}, 150, true},
  };
  const JointLimits limits = Elbow();
  float rest[16];
  MatrixTranslation({0, 0, -3}, rest);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    float local[16];
    EulerRotation(row.angles, local);
    local[12] = 0;
    local[13] = 0;
    local[14] = -3;
    float out[16];
    MatrixIdentity(out);
    EXPECT_EQ(ClampToLimits(local, rest, limits, out), row.changed);
    if (!row.changed) continue;
    float angles[3];
    float delta[16];
    MatrixCopy(out, delta);
    delta[12] = delta[13] = delta[14] = 0.0f;
    EulerAngles(delta, angles);
    // Past 90 degrees the principal triple is the other one: compare the rotations.
    float expected[16];
    const float hinge[3] = {row.clampedX, 0, 0};
    EulerRotation(hinge, expected);
    expected[14] = -3;
    ExpectMatrixNear(out, expected, 1e-4f);
  }
}

TEST(ClampToLimits, IsRelativeToTheRestPose) {
  // A rest pose turned 30 degrees about Z: a further 10 about Z is within z = -20..20.
  JointLimits limits;
  limits.limited[2] = true;
  limits.min[2] = -20;
  limits.max[2] = 20;
  float rest[16], local[16], out[16];
  const float restAngles[3] = {0, 0, 30}, within[3] = {0, 0, 40}, beyond[3] = {0, 0, 60};
  EulerRotation(restAngles, rest);
  EulerRotation(within, local);
  EXPECT_FALSE(ClampToLimits(local, rest, limits, out));
  EulerRotation(beyond, local);
  ASSERT_TRUE(ClampToLimits(local, rest, limits, out));
  float expected[16];
  const float edge[3] = {0, 0, 50};
  EulerRotation(edge, expected);
  ExpectMatrixNear(out, expected, 1e-4f);
}

TEST(ParseLimits, ReadsRangesAndRefusesMalformedOnes) {
  struct Case {
    const char* name;
    std::vector<const char*> attributes;
    bool ok;
  };
  const Case cases[] = {
      {"elbow", {"x", "0 150", "y", "0 0", "z", "0 0"}, true},
      {"one axis, spaces", {"y", "  -30   40 "}, true},
      {"none", {}, true},
      {"unknown attribute ignored", {"w", "junk", "z", "-5 5"}, true},
      {"one number", {"x", "0"}, false},
      {"not a number", {"x", "a b"}, false},
      {"min above max", {"x", "10 -5"}, false},
      {"beyond 180", {"z", "0 200"}, false},
      {"rest left out", {"x", "10 20"}, false},
      {"trailing text", {"x", "0 1 2"}, false},
      {"not finite", {"x", "-inf 5"}, false},
      {"nan", {"y", "nan 3"}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<const char*> attributes = row.attributes;
    attributes.push_back(nullptr);
    JointLimits limits;
    limits.limited[1] = true;  // must be replaced, not merged
    std::string error;
    EXPECT_EQ(ParseLimits(attributes.data(), &limits, &error), row.ok) << error;
    if (row.ok) {
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  JointLimits limits;
  std::string error;
  const char* elbow[] = {"x", "0 150", "z", "-5 5", nullptr};
  ASSERT_TRUE(ParseLimits(elbow, &limits, &error));
  EXPECT_TRUE(limits.limited[0]);
  EXPECT_FALSE(limits.limited[1]);
  EXPECT_TRUE(limits.limited[2]);
  EXPECT_EQ(limits.max[0], 150.0f);
  EXPECT_EQ(limits.min[2], -5.0f);
}

}  // namespace
