// The floor under a figure, the plane z = height: which parts reach below it and how low a
// subtree goes. Every part counts but the end marker, whatever its collision switch: the floor
// holds up what is shown.
#pragma once

#include <vector>

class Branch;
class BroadPhase;
class Leaf;

// A vertex this little below the floor still stands on it: float rounding of a turn or of a
// drop onto the floor leaves no part under it.
constexpr float kFloorSlack = 1e-3f;

// The parts of top's subtree (world matrices up to date) with a vertex below the floor, in
// leaf order, appended to out; and the first of them not in allowed (null: none). phase (not
// owned, may be null) lends the bounds of its parts' vertices in blocks, so that only the
// blocks reaching below the floor have their vertices transformed.
void PartsBelowFloor(Branch* top, float height, std::vector<const Leaf*>* out,
                     BroadPhase* phase = nullptr);
const Leaf* NewPartBelowFloor(Branch* top, float height, const std::vector<const Leaf*>& allowed,
                              BroadPhase* phase = nullptr);
// The lowest world z of top's parts' vertices (matrices up to date) into *z; false when the
// subtree has no vertex.
bool LowestPoint(Branch* top, float* z);
