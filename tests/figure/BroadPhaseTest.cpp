// The broad phase on random scenes of box parts (far apart, touching, nested, turned, scaled,
// moved after the first look): its pairs against every pair of overlapping boxes, its boxes
// against the points the vertex test can meet, the pair search through it against the plain
// search, and the pose it remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/BroadPhase.h"
#include "figure/Collision.h"
#include "figure/ContactSet.h"
#include "figure/Model.h"
#include "figure/ReferenceCollision.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureMeshes.h"
#include "support/FigureNodes.h"
#include "view/Matrix.h"

namespace {

enum class Layout { kFarApart, kTouching, kNested, kTurned, kScaled, kSingular };

struct Scene {
  const char* name;
  Layout layout;
  int parts;
  unsigned seed;
};

// root ── part_0 … part_n-1: boxes of half size 0.5 to 1.5 about the origin, placed by
// their world matrices. The root is a small box far off.
class BoxScene {
 public:
  explicit BoxScene(const Scene& scene) : random(scene.seed) {
    root = AddModel("root", MakeBoxMesh({900, 900, 900}, {900.1f, 900.1f, 900.1f}));
    for (int i = 0; i < scene.parts; ++i) {
      const float h = Uniform(0.5f, 1.5f);
      const V3D half = {h, Uniform(0.5f, 1.5f), Uniform(0.5f, 1.5f)};
      parts.push_back(AddModel(("part_" + std::to_string(i)).c_str(),
                               MakeBoxMesh(half * -1.0f, half), root));
    }
    root->Setup(nullptr);
    for (int i = 0; i < scene.parts; ++i) Place(i, scene.layout);
    root->UpdateMatrices();
  }
  ~BoxScene() { delete root; }

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

  // A random turn (a unit quaternion's matrix) scaled per axis, at t.
  void World(float scaleSpread, V3D t, float* m) {
    float q[4], length = 0.0f;
    for (float& c : q) {
      c = Uniform(-1.0f, 1.0f);
      length += c * c;
    }
    length = std::sqrt(length);
    for (float& c : q) c /= length;
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y),
                        2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                        2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    MatrixIdentity(m);
    for (int column = 0; column < 3; ++column) {
      const float s = scaleSpread > 0.0f ? Uniform(1.0f / scaleSpread, scaleSpread) : 1.0f;
      for (int row = 0; row < 3; ++row) m[4 * column + row] = r[3 * column + row] * s;
    }
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
  }

  void Place(int i, Layout layout) {
    float m[16];
    MatrixIdentity(m);
    switch (layout) {
      case Layout::kFarApart:  // a grid eight units apart: no two boxes meet
        MatrixTranslation({8.0f * (i % 5), 8.0f * (i / 5 % 5), 8.0f * (i / 25)}, m);
        break;
      case Layout::kTouching:  // unit cubes face to face on a grid
        MatrixTranslation({1.0f * (i % 4), 1.0f * (i / 4 % 4), 1.0f * (i / 16)}, m);
        m[0] = 0.5f / parts[i]->box.max.x;
        m[5] = 0.5f / parts[i]->box.max.y;
        m[10] = 0.5f / parts[i]->box.max.z;
        break;
      case Layout::kNested:  // small boxes inside every fourth, larger one
        MatrixTranslation({10.0f * (i / 4), 0, 0}, m);
        if (i % 4 != 0) {
          for (int k : {0, 5, 10}) m[k] = 0.2f * (i % 4);
        } else {
          for (int k : {0, 5, 10}) m[k] = 3.0f;
        }
        break;
      case Layout::kTurned:
        World(0.0f, {Uniform(-6, 6), Uniform(-6, 6), Uniform(-6, 6)}, m);
        break;
      case Layout::kScaled:
        World(3.0f, {Uniform(-6, 6), Uniform(-6, 6), Uniform(-6, 6)}, m);
        break;
      case Layout::kSingular:  // every third part flattened past what its inverse can bound
        World(0.0f, {Uniform(-4, 4), Uniform(-4, 4), Uniform(-4, 4)}, m);
        if (i % 3 == 0) {
          for (int k : {0, 1, 2}) m[k] *= 1e-4f;
        }
        break;
    }
    parts[i]->SetWorldMatrix(m);
  }

  // A few parts placed anew, as a drag moves them.
  void MoveSome(Layout layout) {
    for (size_t i = 0; i < parts.size(); i += 3) Place(static_cast<int>(i), layout);
    root->UpdateMatrices();
  }

  std::mt19937 random;
  Model* root = nullptr;  // owns the parts
  std::vector<Model*> parts;
};

const Scene kScenes[] = {
    {"far apart", Layout::kFarApart, 40, 1},  {"touching", Layout::kTouching, 40, 2},
    {"nested", Layout::kNested, 24, 3},       {"turned", Layout::kTurned, 40, 4},
    {"turned, many", Layout::kTurned, 150, 5}, {"scaled", Layout::kScaled, 40, 6},
    {"singular", Layout::kSingular, 30, 7},
};

bool Overlap(const Box3& a, const Box3& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool Holds(const Box3& box, V3D p) {
  return p.x >= box.min.x && p.y >= box.min.y && p.z >= box.min.z && p.x <= box.max.x &&
         p.y <= box.max.y && p.z <= box.max.z;
}

// Every check of the broad phase on the scene as it stands.
void ExpectBroadPhaseHolds(BoxScene& scene, BroadPhase& phase, size_t* overlaps) {
  phase.Sync(scene.root);
  ASSERT_EQ(phase.Count(), scene.parts.size() + 1);
  for (BroadPhase::Index a = 0; a < phase.Count(); ++a) {
    SCOPED_TRACE(NameOf(phase.LeafAt(a)));
    ASSERT_EQ(phase.IndexOf(phase.LeafAt(a)), a);
    // The pairs of a part: every other part whose box overlaps its box, by a plain loop.
    std::vector<BroadPhase::Pair> expected, got;
    for (BroadPhase::Index b = 0; b < phase.Count(); ++b) {
      if (b != a && phase.Contains(a) && phase.Contains(b) && Overlap(phase.BoxOf(a), phase.BoxOf(b))) {
        expected.push_back({a, b});
      }
    }
    phase.Pairs({a}, &got);
    EXPECT_EQ(got, expected);
    *overlaps += expected.size();
    // The box holds the part's vertices where the check puts them.
    const Leaf& leaf = *phase.LeafAt(a);
    for (uint32_t i = 0; i < leaf.mesh->vertexCount; ++i) {
      EXPECT_TRUE(Holds(phase.BoxOf(a), TransformPoint(leaf.mesh->matrix, leaf.mesh->vertices[i].position)));
    }
  }
}

TEST(BroadPhase, PairsAreThoseOfOverlappingBoxesOnRandomScenes) {
  for (const Scene& row : kScenes) {
    SCOPED_TRACE(row.name);
    BoxScene scene(row);
    BroadPhase phase;
    size_t overlaps = 0;
    ExpectBroadPhaseHolds(scene, phase, &overlaps);
    // Moved after the first look: only the moved parts' boxes change, the answers stay right.
    for (int move = 0; move < 3; ++move) {
      scene.MoveSome(row.layout);
      ExpectBroadPhaseHolds(scene, phase, &overlaps);
    }
    if (row.layout == Layout::kFarApart) {
      EXPECT_EQ(overlaps, 0u);
    } else {
      EXPECT_GT(overlaps, 0u);
    }
  }
}

TEST(BroadPhase, QueryFindsEveryBoxTheQueryMeets) {
  for (const Scene& row : kScenes) {
    SCOPED_TRACE(row.name);
    BoxScene scene(row);
    BroadPhase phase;
    phase.Sync(scene.root);
    for (int i = 0; i < 50; ++i) {
      Box3 box;
      const V3D c = {scene.Uniform(-10, 40), scene.Uniform(-10, 40), scene.Uniform(-10, 20)};
      const float h = scene.Uniform(0.0f, 4.0f);
      box.min = c - V3D{h, h, h};
      box.max = c + V3D{h, h, h};
      std::vector<BroadPhase::Index> expected, got;
      for (BroadPhase::Index b = 0; b < phase.Count(); ++b) {
        if (phase.Contains(b) && Overlap(phase.BoxOf(b), box)) expected.push_back(b);
      }
      phase.Query(box, &got);
      EXPECT_EQ(got, expected) << i;
    }
  }
}

// Points the volume's inverse matrix takes into its stored box lie in its world box: points
// of the stored box sent out by the matrix, then nudged by a few units in the last place.
TEST(BroadPhase, AWorldBoxHoldsEveryPointTheVertexTestCanFindInside) {
  for (const Scene& row : kScenes) {
    SCOPED_TRACE(row.name);
    BoxScene scene(row);
    BroadPhase phase;
    phase.Sync(scene.root);
    int tested = 0;
    for (BroadPhase::Index v = 0; v < phase.Count(); ++v) {
      const Leaf& leaf = *phase.LeafAt(v);
      const Box3& stored = leaf.box;
      for (int i = 0; i < 200; ++i) {
        // Corners and faces of the stored box most of the time, where the test is tightest.
        V3D q = {scene.Uniform(stored.min.x, stored.max.x), scene.Uniform(stored.min.y, stored.max.y),
                 scene.Uniform(stored.min.z, stored.max.z)};
        if (i % 2 == 0) q.x = (i / 2) % 2 ? stored.max.x : stored.min.x;
        if (i % 4 == 0) q.y = (i / 4) % 2 ? stored.max.y : stored.min.y;
        V3D p = TransformPoint(leaf.mesh->matrix, q);
        for (int nudge = 0; nudge < 3; ++nudge) {
          p.x = std::nextafter(p.x, i % 3 ? 1e9f : -1e9f);
          const V3D back = TransformPoint(leaf.mesh->inverseMatrix, p);
          if (!Holds(stored, back)) continue;
          ++tested;
          EXPECT_TRUE(Holds(phase.BoxOf(v), p)) << NameOf(&leaf) << " " << i;
        }
      }
    }
    EXPECT_GT(tested, 0);
  }
}

TEST(FindCollisionPairs, ThroughTheBroadPhaseFindsWhatThePlainSearchFinds) {
  const PairScope scopes[] = {PairScope::kAll, PairScope::kAllButKnown, PairScope::kKnownOnly};
  for (const Scene& row : kScenes) {
    SCOPED_TRACE(row.name);
    BoxScene scene(row);
    BroadPhase phase;
    size_t pairs = 0;
    for (int move = 0; move < 3; ++move) {
      for (Model* part : scene.parts) {
        SCOPED_TRACE(part->name);
        const std::vector<CollisionPair> all = ReferencePairs(part, scene.root, {}, PairScope::kAll, false);
        pairs += all.size();
        // Every other pair known, so that each scope keeps some and drops some.
        std::vector<CollisionPair> known;
        for (size_t i = 0; i < all.size(); i += 2) known.push_back(all[i]);
        for (PairScope scope : scopes) {
          for (bool firstOnly : {false, true}) {
            const std::vector<CollisionPair> expected = ReferencePairs(part, scene.root, known, scope, firstOnly);
            EXPECT_EQ(FindCollisionPairs(part, scene.root, known, scope, firstOnly, &phase), expected);
            EXPECT_EQ(FindCollisionPairs(part, scene.root, known, scope, firstOnly), expected);
          }
        }
        // Up to the first new pair: the known pairs that collide, in order, then that one.
        const std::vector<CollisionPair> until =
            FindCollisionPairs(part, scene.root, known, PairScope::kUntilNew, false, &phase);
        std::vector<CollisionPair> expected;
        for (const CollisionPair& pair : all) {
          expected.push_back(pair);
          if (std::find(known.begin(), known.end(), pair) == known.end()) break;
        }
        EXPECT_EQ(until, expected);
      }
      scene.MoveSome(row.layout);
    }
    if (row.layout == Layout::kFarApart) {
      EXPECT_EQ(pairs, 0u);
    } else {
      EXPECT_GT(pairs, 0u);
    }
  }
}

// root ── part_0 … part_5, turned: a pose is remembered, changed and put back bit for bit.
TEST(BroadPhase, RemembersAPoseBitForBit) {
  BoxScene scene({"turned", Layout::kTurned, 6, 11});
  BroadPhase phase;
  EXPECT_FALSE(phase.AsRemembered());
  phase.Sync(scene.root);
  phase.Remember();
  EXPECT_TRUE(phase.AsRemembered());
  Model* part = scene.parts[2];
  float kept[16];
  MatrixCopy(part->local, kept);

  part->local[12] += 0.5f;
  part->dirty = true;
  scene.root->UpdateMatrices();
  phase.Sync(scene.root);
  EXPECT_FALSE(phase.AsRemembered());
  // Another part moving and coming back does not hide the first one's change.
  scene.parts[4]->local[13] += 1.0f;
  scene.parts[4]->dirty = true;
  scene.root->UpdateMatrices();
  phase.Sync(scene.root);
  scene.parts[4]->local[13] -= 1.0f;
  scene.parts[4]->dirty = true;
  scene.root->UpdateMatrices();
  phase.Sync(scene.root);
  EXPECT_FALSE(phase.AsRemembered());

  MatrixCopy(kept, part->local);
  part->dirty = true;
  scene.root->UpdateMatrices();
  phase.Sync(scene.root);
  EXPECT_TRUE(phase.AsRemembered());

  // The collision switch counts as part of the pose.
  part->collision = false;
  phase.Sync(scene.root);
  EXPECT_FALSE(phase.AsRemembered());
  part->collision = true;
  phase.Sync(scene.root);
  EXPECT_TRUE(phase.AsRemembered());

  // Another list of parts forgets the pose.
  AddModel("extra", MakeBoxMesh({-1, -1, -1}, {1, 1, 1}), scene.root)->Setup(nullptr);
  phase.Sync(scene.root);
  EXPECT_FALSE(phase.AsRemembered());
}

// The contact rule through the broad phase against the two-pass rule, on each scene: a trial
// pose of every part is refused exactly when a new pair collides, with the same pair, and the
// set left after a pass is the same.
TEST(ContactSet, OnePassAnswersAsTheTwoPassRuleOnRandomScenes) {
  for (const Scene& row : kScenes) {
    SCOPED_TRACE(row.name);
    BoxScene scene(row);
    BroadPhase phase;
    int refused = 0, passed = 0;
    for (Model* part : scene.parts) {
      ContactSet mine;
      ReferenceContacts theirs;
      mine.Capture(part, scene.root, &phase);
      theirs.Capture(part, scene.root);
      for (int trial = 0; trial < 4; ++trial) {
        float world[16];
        MatrixCopy(part->GetMatrix(), world);
        world[12] += scene.Uniform(-0.3f, 0.3f);
        world[13] += scene.Uniform(-0.3f, 0.3f);
        part->SetWorldMatrix(world);
        CollisionPair pair{}, twin{};
        const bool refuses = mine.Refuses(part, scene.root, &pair, &phase);
        ASSERT_EQ(refuses, theirs.Refuses(part, scene.root, &twin));
        if (refuses) {
          EXPECT_EQ(pair, twin);
          ++refused;
        } else {
          EXPECT_EQ(mine.Pairs(), ReferencePairs(part, scene.root, {}, PairScope::kAll, false));
          ++passed;
        }
      }
    }
    EXPECT_GT(passed, 0);
    if (row.layout != Layout::kFarApart) {
      EXPECT_GT(refused, 0);
    }
  }
}

}  // namespace
