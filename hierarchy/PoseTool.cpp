// The posing tool's steps on the tree: history, rest pose, mirror and pose files.
#include "hierarchy/PoseTool.h"

#include <cstdio>
#include <cstring>

#include "figure/Branch.h"
#include "figure/ContactSet.h"
#include "hierarchy/Mirror.h"
#include "hierarchy/PoseFile.h"
#include "platform/ErrorBox.h"
#include "view/Matrix.h"

PoseTool::PoseTool(const std::string& figurePath) : figurePath(figurePath) {}

// The world matrices must be up to date here, because the rest pivots are read from them. The name
// index and all pivots have to be complete before the second loop, which looks up counterparts
// that may come later in the tree.
void PoseTool::CaptureRestPose(Branch* figureRoot) {
  root = figureRoot;
  nodes.clear();
  rest.clear();
  CollectNodes(root, &nodes);
  index = NodeIndex(nodes);
  for (Branch* node : nodes) {
    Rest& entry = rest[node];
    MatrixCopy(node->local, entry.local);
    const float* world = node->GetMatrix();
    // Elements 12 to 14 are the matrix's translation, which is where the node's own origin lies in
    // the world. A node without a matrix counts as lying at the world origin.
    entry.pivot = world ? V3D{world[12], world[13], world[14]} : kZero;
  }
  std::vector<std::pair<V3D, V3D>> pairs;
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    if (!name) continue;
    for (const SideWord& word : SideWords(name)) {
      // Starting only from left words enters a left and right couple once, with the left pivot
      // first, instead of a second time in reverse from the right node.
      if (!word.left) continue;
      Branch* other = index.Find(SwapSide(name, word).c_str());
      if (other && other != node) {
        // One pair per node is enough, so a name with several side words stops at the first that
        // leads to another node.
        pairs.push_back({rest[node].pivot, rest[other].pivot});
        break;
      }
    }
  }
  symmetryNormal = SymmetryNormal(pairs);
  symmetryPoint = root ? rest[root].pivot : kZero;
}

const float* PoseTool::RestLocal(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? nullptr : found->second.local;
}

void PoseTool::HandleKeys(const InputState& input, Branch* selection, bool collisions) {
  // All six edges are read in every call, before the return below, so that the key trackers also
  // follow presses and releases made during a drag.
  const bool z = zKey.Pressed(input.zDown);
  const bool y = yKey.Pressed(input.yDown);
  const bool s = sKey.Pressed(input.sDown);
  const bool l = lKey.Pressed(input.lDown);
  const bool r = rKey.Pressed(input.rDown);
  const bool m = mKey.Pressed(input.mDown);
  // A drag is one step: nothing may change the pose under it.
  if (input.leftDown) return;
  const bool ctrl = input.ctrlDown;
  const bool shift = input.shiftDown;
  // The tests are independent, so keys pressed in the same step act one after another in this
  // order.
  if (ctrl && z) {
    if (shift) {
      Redo();
    } else {
      Undo();
    }
  }
  if (ctrl && y) Redo();
  if (ctrl && s) SavePose(PosePath());
  if (ctrl && l) LoadPose(PosePath());
  if (!ctrl && r) {
    if (shift) {
      ResetAll();
    } else {
      ResetNode(selection, collisions);
    }
  }
  if (!ctrl && m) Mirror(selection, collisions);
}

void PoseTool::DragStep(Branch* node) {
  // A set dragNode marks a drag in progress, so later calls cannot overwrite the starting matrix.
  // The call has to come before the node's local changes, or the undo step would begin from a pose
  // already moved.
  if (dragNode || !node) return;
  dragNode = node;
  MatrixCopy(node->local, dragBefore);
}

void PoseTool::EndDrag() {
  if (!dragNode) return;
  // The node already holds the drag's last accepted local, so the step is only recorded here, not
  // applied.
  history.Push({ChangeOf(dragNode, dragBefore)});
  dragNode = nullptr;
}

// Sets the new local first, tests the figure in that pose and copies the old local back if the
// test refuses it. Recording the undo step is left to the caller, which must keep its own copy of
// the old local.
bool PoseTool::TryLocal(Branch* node, const float* local, bool collisions) {
  // Nothing to do: the world matrices stay as they are, bit for bit.
  if (std::memcmp(local, node->local, sizeof node->local) == 0) return true;
  // Contacts are captured while the old local is still in place. Taken after the change, they
  // would include the new collisions, and there would be nothing to tell these from contacts that
  // existed before.
  ContactSet before;
  if (collisions && root) before.Capture(node, root);
  float kept[16];
  MatrixCopy(node->local, kept);
  MatrixCopy(local, node->local);
  node->dirty = true;
  CollisionPair pair;
  const bool refused = collisions && root && before.Refuses(node, root, &pair);
  if (refused) {
    PrintCollision(pair);
    MatrixCopy(kept, node->local);
    // Marked again so that nothing computed from the refused local survives the update below.
    node->dirty = true;
  }
  UpdateMatrices();
  return !refused;
}

void PoseTool::UpdateMatrices() {
  if (root) root->UpdateMatrices();
}

// Makes no collision test, so ResetAll and LoadPose can bring parts into contact. The matrices are
// refreshed once, after every local is in place, and the step is recorded whole, including nodes
// that were skipped as unchanged.
void PoseTool::ApplyStep(const std::vector<PoseChange>& changes) {
  for (const PoseChange& change : changes) {
    // A node whose local stays keeps its world matrix bit for bit (recomputing it from the
    // parent could differ in the last bit), so a pose read back prints as it was saved.
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  history.Push(changes);
  UpdateMatrices();
}

bool PoseTool::Undo() {
  // With no step to take back, the matrices are left alone and the caller gets false.
  if (!history.Undo()) return false;
  UpdateMatrices();
  return true;
}

bool PoseTool::Redo() {
  if (!history.Redo()) return false;
  UpdateMatrices();
  return true;
}

void PoseTool::ResetNode(Branch* node, bool collisions) {
  const float* restLocal = RestLocal(node);
  // Covers a null node as well as one outside the captured tree, since neither has an entry in
  // rest.
  if (!restLocal) return;
  float before[16];
  MatrixCopy(node->local, before);
  // A reset refused for a collision leaves no step in the history.
  if (TryLocal(node, restLocal, collisions)) history.Push({ChangeOf(node, before)});
}

void PoseTool::ResetAll() {
  std::vector<PoseChange> changes;
  for (Branch* node : nodes) {
    PoseChange change;
    change.node = node;
    MatrixCopy(node->local, change.before);
    // Every node in nodes has a rest entry, because CaptureRestPose fills both from the same list.
    MatrixCopy(rest[node].local, change.after);
    changes.push_back(change);
  }
  ApplyStep(changes);
}

void PoseTool::Mirror(Branch* selection, bool collisions) {
  if (!selection) {
    std::printf("mirror: no part selected\n");
    std::fflush(stdout);
    return;
  }
  Branch* other = FindCounterpart(index, selection);
  if (!other) {
    const char* name = NodeName(selection);
    std::printf("mirror: \"%s\" has no counterpart on the other side\n", name ? name : "");
    std::fflush(stdout);
    return;
  }
  float before[16], mirrored[16];
  MatrixCopy(other->local, before);
  // The result goes into a separate buffer because TryLocal compares it with the counterpart's
  // current local and may have to restore that. The selection itself is only read.
  MirroredLocal(selection->local, symmetryNormal, other->local, mirrored);
  if (TryLocal(other, mirrored, collisions)) history.Push({ChangeOf(other, before)});
}

bool PoseTool::SavePose(const std::string& path) {
  std::string error;
  if (!WriteFileAtomically(path, FormatPose(nodes), &error)) {
    ReportError("pose file \"%s\" not written: %s", path.c_str(), error.c_str());
    return false;
  }
  std::printf("pose written to \"%s\"\n", path.c_str());
  std::fflush(stdout);
  return true;
}

bool PoseTool::LoadPose(const std::string& path) {
  std::string text, error;
  std::vector<PoseEntry> entries;
  std::vector<PoseChange> changes;
  // Each call needs what the one before it produced, and the first failure ends the chain with its
  // message in error. Up to here the changes are only collected, so a file that fails at the last
  // check still leaves the pose and the history untouched.
  if (!ReadTextFile(path, &text, &error) || !ParsePose(text, &entries, &error) ||
      !MatchPose(entries, index, &changes, &error) ||
      !CheckWorldMatrices(nodes, changes, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  // The whole file becomes one step, so a single undo brings back the pose from before loading.
  ApplyStep(changes);
  std::printf("pose read from \"%s\"\n", path.c_str());
  std::fflush(stdout);
  return true;
}

std::string PoseTool::PosePath() const { return PosePathBeside(figurePath); }
