// The console trace of refused drag steps: the first refusal's collision line, then at the
// release the count of refused steps, each refusal counted once and each drag on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Leaf.h"
#include "posing/DragRefusals.h"

namespace {
// Three named parts without meshes: enough for the collision line's names.
class DragRefusalTrace : public testing::Test {
 protected:
  void SetUp() override {
    arm.Set("arm", nullptr);
    chest.Set("chest", nullptr);
    head.Set("head", nullptr);
  }
  void TearDown() override {
    arm.Release();
    chest.Release();
    head.Release();
  }
  Leaf arm, chest, head;
};
}  // namespace

TEST_F(DragRefusalTrace, TracesTheFirstRefusalAndTheCountAtTheRelease) {
  struct Case {
    const char* name;
    std::vector<CollisionPair> refused;
    const char* printed;
  };
  const Case cases[] = {
      {"a drag without refusals prints nothing", {}, ""},
      {"one refusal: its line and one step", {{&arm, &chest}},
       "collisione del \"arm\" con il \"chest\"\ncollision: 1 drag step refused\n"},
      {"later refusals print no line of their own", {{&arm, &chest}, {&head, &chest}, {&arm, &head}},
       "collisione del \"arm\" con il \"chest\"\ncollision: 3 drag steps refused\n"},
      {"the same pair again is still one step each", {{&head, &arm}, {&head, &arm}},
       "collisione del \"head\" con il \"arm\"\ncollision: 2 drag steps refused\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    DragRefusals refusals;
    testing::internal::CaptureStdout();
    for (size_t i = 0; i < row.refused.size(); ++i) {
      refusals.Refused(row.refused[i]);
      EXPECT_EQ(refusals.Count(), static_cast<int>(i + 1));
    }
    refusals.EndDrag();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed);
    EXPECT_EQ(refusals.Count(), 0);
  }
}

// A drag begins anew after the release: its first refusal prints its line again, and its
// count starts from nothing.
TEST_F(DragRefusalTrace, EachDragIsTracedOnItsOwn) {
  DragRefusals refusals;
  testing::internal::CaptureStdout();
  refusals.Refused({&arm, &chest});
  refusals.Refused({&arm, &chest});
  refusals.EndDrag();
  refusals.EndDrag();  // a release without a drag in between adds nothing
  refusals.Refused({&head, &chest});
  refusals.EndDrag();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "collisione del \"arm\" con il \"chest\"\ncollision: 2 drag steps refused\n"
            "collisione del \"head\" con il \"chest\"\ncollision: 1 drag step refused\n");
}
