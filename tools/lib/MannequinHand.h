// The mannequin's hand: a palm and five fingers of three segments, each segment a node with
// its joint ball; the thumb's base set into the palm's front edge, turned toward the palm so
// that it opposes the fingers.
#pragma once

#include <string>

#include "tools/lib/Mannequin.h"
#include "view/V3D.h"

// Where a hand hangs, in the build frame: `down` from the wrist toward the fingertips, `out`
// the back of the hand's normal (the palm faces -out), `front` the thumb's side. For the
// right hand these are the left's mirror images, so the frame is left-handed there.
struct HandFrame {
  V3D wrist;
  V3D down, out, front;
  std::string suffix;  // "_l" or "_r"
  float size = 1.0f;   // lengths and radii relative to the adult hand
};

// The palm, as a part for the hand's node (named "hand" + suffix).
MannequinPart HandPalm(const HandFrame& frame);
// Appends the 15 finger nodes under node `hand` (middle finger first: the hand's first child
// decides where its axis leads), with their parts; tip segments are chain ends.
void AddFingers(Mannequin& m, int hand, const HandFrame& frame);

// The finger names, thumb to pinky.
extern const char* const kFingerNames[5];
