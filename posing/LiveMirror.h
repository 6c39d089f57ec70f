// The symmetry switch's work: after a pose change, each changed node's turn mirrored onto its
// left/right counterpart by the rule of M (MirroredLocal), as one more change of the same
// undo step. Nodes whose counterpart changed too are left as they are.
#pragma once

#include <vector>

#include "figure/PoseChange.h"

class DragRefusals;
class PoseTool;

// The counterparts of changes' nodes take their mirrored locals through tool's pose step,
// clamped and tested as the change was. A refusal goes to refusals (a drag's), or prints its
// collision line when refusals is null. Nothing when no changed node has a counterpart.
void MirrorChanges(PoseTool& tool, const std::vector<PoseChange>& changes, bool collisions,
                   DragRefusals* refusals);
