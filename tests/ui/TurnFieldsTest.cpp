// The rotation fields keep the angles typed, near gimbal lock too, while the part's turn is
// the one they gave, and say how else the turn reads.
#include "ui/TurnFields.h"

#include <gtest/gtest.h>

#include <cmath>

#include "posing/RestTurn.h"
#include "view/Matrix.h"

namespace {
constexpr float kDegreeTolerance = 1e-3f;
}  // namespace

TEST(TurnFields, TypedAnglesStayAtYPlusOrMinus90) {
  struct Row {
    const char* name;
    float typed[3];
  };
  // Y = +-90 with Z (or X) set: the matrix alone reads another triple for each.
  const Row rows[] = {
      {"Y -90, Z -90", {0.0f, -90.0f, -90.0f}},
      {"Y +90, Z -90", {0.0f, 90.0f, -90.0f}},
      {"X 30, Y +90, Z 20", {30.0f, 90.0f, 20.0f}},
      {"X 20, Y -90, Z 45", {20.0f, -90.0f, 45.0f}},
  };
  float rest[16];
  MatrixIdentity(rest);
  rest[13] = 2.0f;  // a part's rest pose away from its parent's pivot
  const int node = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    float local[16];
    LocalWithRestTurn(rest, row.typed, rest, local);
    float reading[3];
    RestTurnOf(local, rest, reading);
    // The fault shown: reading the matrix back does not give what was typed.
    bool readsOther = false;
    for (int i = 0; i < 3; ++i) readsOther |= std::fabs(reading[i] - row.typed[i]) > 0.05f;
    ASSERT_TRUE(readsOther);

    TurnFields fields;
    fields.Entered(&node, row.typed, local, rest);
    float shown[3];
    fields.Show(&node, local, rest, shown);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], row.typed[i], kDegreeTolerance);
    float other[3];
    ASSERT_TRUE(fields.OtherReading(&node, local, rest, other));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(other[i], reading[i], kDegreeTolerance);
  }
}

TEST(TurnFields, ATurnMadeOtherwiseReadsFromTheMatrix) {
  float rest[16];
  MatrixIdentity(rest);
  const int node = 0, otherNode = 0;
  const float typed[3] = {0.0f, -90.0f, -90.0f};
  float local[16];
  LocalWithRestTurn(rest, typed, rest, local);
  TurnFields fields;
  fields.Entered(&node, typed, local, rest);

  // Undone (or dragged in the view): the part's turn is not the typed one any more.
  const float moved[3] = {10.0f, 0.0f, 0.0f};
  float movedLocal[16];
  LocalWithRestTurn(rest, moved, rest, movedLocal);
  float shown[3], note[3];
  fields.Show(&node, movedLocal, rest, shown);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], moved[i], kDegreeTolerance);
  EXPECT_FALSE(fields.OtherReading(&node, movedLocal, rest, note));
  // Another part with the same turn reads its matrix too.
  fields.Show(&otherNode, local, rest, shown);
  EXPECT_NEAR(shown[1], -90.0f, kDegreeTolerance);
  EXPECT_NE(shown[2], -90.0f);
  // Redone: the typed turn is back, and so are the typed angles.
  fields.Show(&node, local, rest, shown);
  EXPECT_NEAR(shown[2], -90.0f, kDegreeTolerance);

  // Clamped by the joint limits: the part did not take the typed turn, the fields read it.
  const float clamped[3] = {0.0f, -60.0f, 0.0f};
  float clampedLocal[16];
  LocalWithRestTurn(rest, clamped, rest, clampedLocal);
  fields.Entered(&node, typed, clampedLocal, rest);
  fields.Show(&node, clampedLocal, rest, shown);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], clamped[i], kDegreeTolerance);
  // An ordinary turn reads as typed: no note.
  fields.Entered(&node, moved, movedLocal, rest);
  EXPECT_FALSE(fields.OtherReading(&node, movedLocal, rest, note));
}
