// The posing collision rule on tiny trees of boxes: only pairs that did not collide before a
// move refuse it; the end marker never collides with the part it marks.
#include <gtest/gtest.h>

#include <string>

#include "figure/Collision.h"
#include "figure/ContactSet.h"
#include "figure/Model.h"
#include "support/FigureMeshes.h"
#include "support/FigureNodes.h"
#include "view/Matrix.h"

namespace {
Model* BoxModel(const char* name, V3D lo, V3D hi, Branch* parent = nullptr) {
  return AddModel(name, MakeBoxMesh(lo, hi), parent);
}

// node's world matrix moved by offset from where rest (its world matrix at rest) puts it.
void MoveTo(Branch* node, const float* rest, V3D offset) {
  float world[16];
  MatrixCopy(rest, world);
  world[12] += offset.x;
  world[13] += offset.y;
  world[14] += offset.z;
  node->SetWorldMatrix(world);
}
}  // namespace

// body 0..2 ── arm 1.5..4 (in x; it overlaps the body at rest)
//          └─ post 8..9
TEST(ContactSet, TouchingPartsMoveApartOrStayButNewContactsAreRefused) {
  Model* body = BoxModel("body", {0, 0, 0}, {2, 2, 2});
  Model* arm = BoxModel("arm", {1.5f, 0.5f, 0.5f}, {4, 1.5f, 1.5f}, body);
  BoxModel("post", {8, 0, 0}, {9, 2, 2}, body);
  body->Setup(nullptr);
  float rest[16];
  MatrixCopy(arm->GetMatrix(), rest);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(arm->TryCollision(body));  // at rest, by the check alone
  testing::internal::GetCapturedStdout();

  struct Step {
    const char* name;
    float dx;
    bool refused;
    const char* volume;  // of the pair that refuses it
  };
  const Step steps[] = {
      {"deeper into the body it already touches", -0.2f, false, ""},
      {"still touching the body", 0.3f, false, ""},
      {"apart from everything", 3.0f, false, ""},
      {"back into the body it left", 0.3f, true, "body"},
      {"into the post", 4.5f, true, "post"},
      {"clear again", 2.5f, false, ""},
  };
  ContactSet contacts;
  contacts.Capture(arm, body);
  ASSERT_EQ(contacts.Pairs().size(), 1u);
  float accepted[16];
  MatrixCopy(arm->local, accepted);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    MoveTo(arm, rest, {step.dx, 0, 0});
    CollisionPair pair{nullptr, nullptr};
    EXPECT_EQ(contacts.Refuses(arm, body, &pair), step.refused);
    if (step.refused) {
      EXPECT_STREQ(NameOf(pair.owner), "arm");
      EXPECT_STREQ(NameOf(pair.volume), step.volume);
      // As posing does: the trial is taken back.
      MatrixCopy(accepted, arm->local);
      arm->dirty = true;
      arm->UpdateMatrices();
    } else {
      MatrixCopy(arm->local, accepted);
    }
  }
  EXPECT_TRUE(contacts.CapturedFor(arm));
  EXPECT_TRUE(contacts.Pairs().empty());  // the arm left the body
  contacts.Clear();
  EXPECT_FALSE(contacts.CapturedFor(arm));
  delete body;
}

TEST(ContactSet, WithoutACaptureEveryCollisionRefuses) {
  Model* body = BoxModel("body", {0, 0, 0}, {2, 2, 2});
  Model* arm = BoxModel("arm", {1.5f, 0.5f, 0.5f}, {4, 1.5f, 1.5f}, body);
  body->Setup(nullptr);
  ContactSet contacts;
  CollisionPair pair{nullptr, nullptr};
  EXPECT_TRUE(contacts.Refuses(arm, body, &pair));
  EXPECT_STREQ(NameOf(pair.volume), "body");
  delete body;
}

TEST(FindCollisionPairs, ListsEveryPairOnceInTheOrderOfTheCheck) {
  // body ── arm, reaching into the body and into the post
  //      └─ post
  Model* body = BoxModel("body", {0, 0, 0}, {2, 2, 2});
  Model* arm = BoxModel("arm", {1.5f, 0.5f, 0.5f}, {8.5f, 1.5f, 1.5f}, body);
  BoxModel("post", {8, 0, 0}, {9, 2, 2}, body);
  body->Setup(nullptr);
  const std::vector<CollisionPair> all = FindCollisionPairs(arm, body, {}, PairScope::kAll, false);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_STREQ(NameOf(all[0].volume), "body");
  EXPECT_STREQ(NameOf(all[1].volume), "post");
  const std::vector<CollisionPair> first =
      FindCollisionPairs(arm, body, {}, PairScope::kAll, true);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0] == all[0]);
  const std::vector<CollisionPair> fresh =
      FindCollisionPairs(arm, body, {all[0]}, PairScope::kAllButKnown, false);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_TRUE(fresh[0] == all[1]);
  const std::vector<CollisionPair> known =
      FindCollisionPairs(arm, body, {all[1]}, PairScope::kKnownOnly, false);
  ASSERT_EQ(known.size(), 1u);
  EXPECT_TRUE(known[0] == all[1]);
  delete body;
}

// A childless part whose end lies on its own surface, as figure files put it: the end marker
// there sits inside the part, which must not count.
TEST(FindCollisionPairs, TheEndMarkerNeverCollidesWithItsOwnPart) {
  struct Case {
    const char* name;
    bool withBody;
  };
  for (const Case& c : {Case{"a single part", false}, Case{"a part below another", true}}) {
    SCOPED_TRACE(c.name);
    Model* body = c.withBody ? BoxModel("body", {-10, 0, 0}, {-8, 2, 2}) : nullptr;
    Model* arm = BoxModel("arm", {0, 0, 0}, {2, 2, 2}, body);
    Branch* root = body ? static_cast<Branch*>(body) : arm;
    root->Setup(nullptr);
    // Pivot at the centre (1, 1, 1), end on the face x = 0.
    arm->direction = {1, 0, 0};
    arm->length = 1.0f;
    CreateEndMarker(0.2f);
    arm->Select(true);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(arm->TryCollision(root));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(FindCollisionPairs(arm, root, {}, PairScope::kAll, false).empty());
    arm->Select(false);
    DestroyEndMarker();
    delete root;
  }
}
