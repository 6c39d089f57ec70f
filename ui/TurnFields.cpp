// The rotation fields' angles: entered ones kept, else read from the turn.
#include "ui/TurnFields.h"

#include <cmath>

#include "posing/RestTurn.h"

namespace {
// Matrix entries closer than this are the same turn (float noise of one multiplication).
constexpr float kSameTurn = 1e-4f;
// Angles closer than this (degrees) read the same in the fields' one decimal.
constexpr float kSameReading = 0.05f;

bool SameRotation(const float* a, const float* b) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (std::fabs(a[4 * column + row] - b[4 * column + row]) > kSameTurn) return false;
    }
  }
  return true;
}

float Wrapped(float degrees) {
  float d = std::fmod(degrees + 180.0f, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d - 180.0f;
}
}  // namespace

bool TurnFields::Holds(const void* node, const float* local) const {
  return kept && node == kept && SameRotation(local, keptLocal);
}

void TurnFields::Show(const void* node, const float* local, const float* restLocal,
                      float degrees[3]) const {
  if (Holds(node, local)) {
    for (int i = 0; i < 3; ++i) degrees[i] = angles[i];
    return;
  }
  RestTurnOf(local, restLocal, degrees);
  // Float noise of a part at rest would read "-0.0".
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(degrees[i]) < 0.005f) degrees[i] = 0.0f;
  }
}

void TurnFields::Entered(const void* node, const float degrees[3], const float* local,
                         const float* restLocal) {
  float given[16];
  LocalWithRestTurn(restLocal, degrees, local, given);
  if (!SameRotation(given, local)) {
    // Clamped or refused: the fields read the turn the part has.
    kept = nullptr;
    return;
  }
  kept = node;
  for (int i = 0; i < 3; ++i) angles[i] = degrees[i];
  for (int i = 0; i < 16; ++i) keptLocal[i] = local[i];
}

bool TurnFields::OtherReading(const void* node, const float* local, const float* restLocal,
                              float reading[3]) const {
  if (!Holds(node, local)) return false;
  RestTurnOf(local, restLocal, reading);
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(Wrapped(reading[i] - angles[i])) > kSameReading) return true;
  }
  return false;
}
