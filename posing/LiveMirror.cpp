// Live symmetry: a change mirrored onto the counterparts of the nodes it turned.
#include "posing/LiveMirror.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posing/DragRefusals.h"
#include "posing/Mirror.h"
#include "posing/PoseTool.h"
#include "view/Matrix.h"

void MirrorChanges(PoseTool& tool, const std::vector<PoseChange>& changes, bool collisions,
                   DragRefusals* refusals) {
  auto changed = [&changes](const Branch* node) {
    return std::any_of(changes.begin(), changes.end(),
                       [node](const PoseChange& change) { return change.node == node; });
  };
  std::vector<std::pair<Branch*, Branch*>> pairs;  // source, counterpart
  std::vector<Branch*> counterparts;
  for (const PoseChange& change : changes) {
    Branch* other = FindCounterpart(tool.Index(), change.node);
    // Both sides turned (the pins' solve, a chain across the middle): each keeps its own.
    if (!other || other == change.node || changed(other)) continue;
    pairs.push_back({change.node, other});
    counterparts.push_back(other);
  }
  if (pairs.empty()) return;
  PoseStep& step = tool.step;
  step.Begin(counterparts, collisions);
  for (const auto& [source, other] : pairs) {
    float mirrored[16];
    MirroredLocal(source->local, tool.symmetryNormal, other->local, mirrored);
    if (std::memcmp(mirrored, other->local, sizeof mirrored) == 0) continue;
    MatrixCopy(mirrored, other->local);
    other->dirty = true;
    step.Clamp(other);
  }
  CollisionPair pair;
  if (step.Settle(nullptr, collisions, &pair)) return;
  if (refusals) {
    refusals->Refused(pair);
  } else {
    PrintCollision(pair);
  }
}
