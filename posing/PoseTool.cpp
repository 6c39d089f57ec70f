// The posing tool's steps on the tree: history, rest pose, mirror, pose files, IK, pins and
// limits.
#include "posing/PoseTool.h"

#include <algorithm>
#include <cstring>

#include "figure/Branch.h"
#include "posing/DragTarget.h"
#include "posing/FingerCurl.h"
#include "figure/ContactSet.h"
#include "posing/Mirror.h"
#include "posefile/PoseFile.h"
#include "posefile/PoseFit.h"
#include "posefile/PoseLibrary.h"
#include "posing/RestTurn.h"
#include "platform/ErrorBox.h"
#include "platform/Notice.h"
#include "view/Matrix.h"

PoseTool::PoseTool(const std::string& figurePath) : figurePath(figurePath) {}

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
    entry.pivot = world ? V3D{world[12], world[13], world[14]} : kZero;
  }
  std::vector<std::pair<V3D, V3D>> pairs;
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    if (!name) continue;
    for (const SideWord& word : SideWords(name)) {
      if (!word.left) continue;
      Branch* other = index.Find(SwapSide(name, word).c_str());
      if (other && other != node) {
        pairs.push_back({rest[node].pivot, rest[other].pivot});
        break;
      }
    }
  }
  symmetryNormal = SymmetryNormal(pairs);
  symmetryPoint = root ? rest[root].pivot : kZero;
  solver.Setup(root, nodes, &limits);
  limitsEnabled = false;
  for (const auto& entry : limits) limitsEnabled = limitsEnabled || entry.second.Any();
}

const float* PoseTool::RestLocal(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? nullptr : found->second.local;
}

void PoseTool::HandleKeys(const InputState& input, Branch* selection, bool collisions) {
  const bool z = zKey.Pressed(input.zDown);
  const bool y = yKey.Pressed(input.yDown);
  const bool s = sKey.Pressed(input.sDown);
  const bool l = lKey.Pressed(input.lDown);
  const bool r = rKey.Pressed(input.rDown);
  const bool m = mKey.Pressed(input.mDown);
  const bool i = iKey.Pressed(input.iDown);
  const bool j = jKey.Pressed(input.jDown);
  const bool p = pKey.Pressed(input.pDown);
  // A drag is one step: nothing may change the pose under it.
  if (input.leftDown) return;
  const bool ctrl = input.ctrlDown;
  const bool shift = input.shiftDown;
  if (ctrl && z) {
    if (shift) {
      Redo();
    } else {
      Undo();
    }
  }
  if (ctrl && y) Redo();
  // With SHIFT the window asks for a name: the library saves, not this key.
  if (ctrl && s && !shift) SavePose(PosePath());
  if (ctrl && l) LoadPose(PosePath());
  if (!ctrl && r) {
    if (shift) {
      ResetAll();
    } else {
      ResetNode(selection, collisions);
    }
  }
  if (!ctrl && m) Mirror(selection, collisions);
  if (!ctrl && i) ToggleIk();
  if (!ctrl && j) ToggleLimits();
  if (!ctrl && p) {
    if (shift) {
      ClearPins();
    } else {
      TogglePin(selection);
    }
  }
}

void PoseTool::DragStep(Branch* node) {
  if (dragNode || !node) return;
  dragNode = node;
  KeepLocals(&dragBefore);
}

void PoseTool::ClearContacts() { dragContacts.clear(); }

void PoseTool::EndDrag() {
  dragContacts.clear();
  targetSet = false;
  if (!dragNode) return;
  history.Push(ChangesSince(dragBefore));
  dragNode = nullptr;
}

void PoseTool::KeepLocals(Locals* kept) const {
  kept->resize(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) MatrixCopy(nodes[i]->local, (*kept)[i].data());
}

std::vector<PoseChange> PoseTool::ChangesSince(const Locals& kept) const {
  std::vector<PoseChange> changes;
  for (size_t i = 0; i < nodes.size() && i < kept.size(); ++i) {
    if (std::memcmp(kept[i].data(), nodes[i]->local, sizeof nodes[i]->local) != 0) {
      changes.push_back(ChangeOf(nodes[i], kept[i].data()));
    }
  }
  return changes;
}

std::vector<Branch*> PoseTool::ChangedTops(const Locals& kept, const Branch* tested) const {
  // nodes is in pre-order: a changed node's subtree follows it, and testing the uppermost
  // changed node tests everything below it.
  std::vector<Branch*> tops;
  for (size_t i = 0; i < nodes.size() && i < kept.size(); ++i) {
    Branch* node = nodes[i];
    if (node == root || node == tested) continue;
    if (!tops.empty()) {
      Branch* up = node->parent;
      while (up && up != tops.back()) up = up->parent;
      if (up) continue;
    }
    if (std::memcmp(kept[i].data(), node->local, sizeof node->local) != 0) tops.push_back(node);
  }
  return tops;
}

void PoseTool::RestoreLocals(const Locals& kept) {
  for (size_t i = 0; i < nodes.size() && i < kept.size(); ++i) {
    if (std::memcmp(kept[i].data(), nodes[i]->local, sizeof nodes[i]->local) == 0) continue;
    MatrixCopy(kept[i].data(), nodes[i]->local);
    nodes[i]->dirty = true;
  }
  UpdateMatrices();
}

bool PoseTool::ChangedPartCollides(const Locals& kept, const Branch* tested,
                                   CollisionPair* pair) {
  const std::vector<Branch*> tops = ChangedTops(kept, tested);
  if (tops.empty()) return false;
  // Only contacts the step makes count. During a drag each part's contacts are taken at its
  // first step and carried on (as the ordinary drag does); otherwise, and for a part the drag
  // had not turned yet, they are those of the pose before the step.
  if (!dragNode) dragContacts.clear();
  std::vector<ContactSet*> sets;
  std::vector<Branch*> fresh;
  for (Branch* top : tops) {
    ContactSet& set = dragContacts[top];
    if (!set.CapturedFor(top)) fresh.push_back(top);
    sets.push_back(&set);
  }
  if (!fresh.empty()) {
    Locals after;
    KeepLocals(&after);
    RestoreLocals(kept);
    for (Branch* top : fresh) dragContacts[top].Capture(top, root);
    RestoreLocals(after);
  }
  for (size_t i = 0; i < tops.size(); ++i) {
    if (sets[i]->Refuses(tops[i], root, pair)) {
      // The step goes back: the sets that let it pass dropped pairs that come back with it.
      dragContacts.clear();
      return true;
    }
  }
  return false;
}

void PoseTool::BeginStep() { KeepLocals(&stepBefore); }

void PoseTool::ClampToLimits(Branch* node) {
  if (limitsEnabled) solver.Clamp(node);
}

bool PoseTool::SettleStep(Branch* moved, bool collisions, CollisionPair* refused,
                          const Branch* tested) {
  UpdateMatrices();
  if (moved && pins.Has(moved)) pins.Follow(moved);
  pins.Solve(solver, limitsEnabled, moved);
  CollisionPair pair;
  if (!collisions || !root || !ChangedPartCollides(stepBefore, tested, &pair)) return true;
  if (refused) *refused = pair;
  RestoreLocals(stepBefore);
  // The pins are where they were before the step.
  if (moved && pins.Has(moved)) pins.Follow(moved);
  return false;
}

bool PoseTool::IkDragStep(Branch* node, const Camera& camera, V2D previous, V2D mouse,
                          bool alongView, bool collisions, DragRefusals* refusals) {
  if (!node || !root) return false;
  if (node != root && solver.Chain(node).empty()) return false;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  if (!world) return false;
  if (!targetSet) {
    dragTarget = {world[12], world[13], world[14]};
    targetSet = true;
  }
  V3D target;
  if (!DragTarget(camera, dragTarget, previous, mouse, alongView, &target)) return true;
  dragTarget = target;
  BeginStep();
  if (node == root) {
    // The root's local is its world matrix: the figure moves without turning.
    node->local[12] = target.x;
    node->local[13] = target.y;
    node->local[14] = target.z;
    node->dirty = true;
  } else {
    float orientation[16];
    MatrixCopy(world, orientation);
    solver.Reach(node, target, orientation, limitsEnabled);
  }
  CollisionPair pair;
  if (!SettleStep(node, collisions, &pair) && refusals) refusals->Refused(pair);
  return true;
}

void PoseTool::SolvePins() {
  UpdateMatrices();
  pins.Solve(solver, limitsEnabled);
}

void PoseTool::TogglePin(Branch* node) {
  if (!node) {
    PrintNotice("pin: no part selected");
  } else {
    const bool had = pins.Has(node);
    pins.Toggle(node);
    const char* name = NodeName(node);
    PrintNotice("%s \"%s\"", had ? "unpinned" : "pinned", name ? name : "");
  }
  Announce();
}

void PoseTool::ClearPins() {
  pins.Clear();
  PrintNotice("pins removed");
  Announce();
}

void PoseTool::ToggleIk() {
  ikEnabled = !ikEnabled;
  Announce();
}

void PoseTool::ToggleLimits() {
  limitsEnabled = !limitsEnabled;
  Announce();
}

std::string PoseTool::StatusText() const {
  std::string text = std::string("IK ") + (ikEnabled ? "on" : "off") + "  limits " +
                     (limitsEnabled ? "on" : "off") + "  pins " + std::to_string(pins.All().size());
  size_t missed = 0;
  for (const Pin& pin : pins.All()) missed += pin.reached ? 0 : 1;
  if (missed > 0) text += " (" + std::to_string(missed) + " out of reach)";
  return text;
}

void PoseTool::Announce() const {
  // Scripts read the line; the status line shows the switches as well.
  PrintNotice("%s", StatusText().c_str());
}

bool PoseTool::TurnStep(Branch* node, const float degrees[3], bool collisions) {
  const float* restLocal = RestLocal(node);
  if (!restLocal) return false;
  DragStep(node);
  float turned[16];
  LocalWithRestTurn(restLocal, degrees, node->local, turned);
  return TryLocal(node, turned, collisions);
}

bool PoseTool::CanCurl(Branch* node) const { return !CurlChain(node, limits).empty(); }

float PoseTool::CurlFraction(Branch* node) const {
  const float* restLocal = RestLocal(node);
  auto found = limits.find(node);
  if (!restLocal || found == limits.end()) return 0.0f;
  const float full = FullCurl(found->second);
  if (full == 0.0f) return 0.0f;
  float degrees[3];
  RestTurnOf(node->local, restLocal, degrees);
  return std::clamp(degrees[CurlAxis(found->second)] / full, 0.0f, 1.0f);
}

bool PoseTool::CurlStep(Branch* node, float fraction, bool collisions) {
  const std::vector<Branch*> chain = CurlChain(node, limits);
  if (chain.empty()) return false;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  DragStep(node);
  BeginStep();
  for (Branch* joint : chain) {
    const float* restLocal = RestLocal(joint);
    if (!restLocal) continue;
    // Only the hinge moves: the spread and twist the joint has stay.
    float degrees[3];
    RestTurnOf(joint->local, restLocal, degrees);
    const JointLimits& range = limits.at(joint);
    degrees[CurlAxis(range)] = fraction * FullCurl(range);
    float turned[16];
    LocalWithRestTurn(restLocal, degrees, joint->local, turned);
    MatrixCopy(turned, joint->local);
    joint->dirty = true;
    ClampToLimits(joint);
  }
  return SettleOrReport(nullptr, collisions);
}

bool PoseTool::ApplyPartialPose(const std::string& path, bool collisions) {
  std::string text, error;
  std::vector<PoseEntry> entries;
  std::vector<PoseChange> changes;
  if (!ReadTextFile(path, &text, &error) || !ParsePose(text, &entries, &error) ||
      !MatchPose(entries, index, &changes, &error) || !CheckWorldMatrices(nodes, changes, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  for (PoseChange& change : changes) {
    if (change.node == root) continue;
    for (int i = 12; i < 15; ++i) change.after[i] = change.node->local[i];
  }
  BeginStep();
  for (const PoseChange& change : changes) {
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  if (!SettleOrReport(nullptr, collisions)) return false;
  history.Push(ChangesSince(stepBefore));
  PrintNotice("pose read from \"%s\"", path.c_str());
  return true;
}

bool PoseTool::TryLocal(Branch* node, const float* local, bool collisions) {
  BeginStep();
  // Nothing to do: the world matrices stay as they are, bit for bit.
  if (std::memcmp(local, node->local, sizeof node->local) == 0) return true;
  MatrixCopy(local, node->local);
  node->dirty = true;
  ClampToLimits(node);
  return SettleOrReport(node, collisions);
}

bool PoseTool::SettleOrReport(Branch* moved, bool collisions) {
  CollisionPair pair;
  if (SettleStep(moved, collisions, &pair)) return true;
  PrintCollision(pair);
  return false;
}

void PoseTool::UpdateMatrices() {
  if (root) root->UpdateMatrices();
}

void PoseTool::ApplyStep(const std::vector<PoseChange>& changes, bool solvePins) {
  Locals kept;
  KeepLocals(&kept);
  for (const PoseChange& change : changes) {
    // A node whose local stays keeps its world matrix bit for bit (recomputing it from the
    // parent could differ in the last bit), so a pose read back prints as it was saved.
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  UpdateMatrices();
  if (solvePins) pins.Solve(solver, limitsEnabled);
  history.Push(ChangesSince(kept));
}

bool PoseTool::Undo() {
  if (!history.Undo()) return false;
  SolvePins();
  return true;
}

bool PoseTool::Redo() {
  if (!history.Redo()) return false;
  SolvePins();
  return true;
}

void PoseTool::ResetNode(Branch* node, bool collisions) {
  const float* restLocal = RestLocal(node);
  if (!restLocal) return;
  if (TryLocal(node, restLocal, collisions)) history.Push(ChangesSince(stepBefore));
}

void PoseTool::ResetAll() {
  std::vector<PoseChange> changes;
  for (Branch* node : nodes) {
    PoseChange change;
    change.node = node;
    MatrixCopy(node->local, change.before);
    MatrixCopy(rest[node].local, change.after);
    changes.push_back(change);
  }
  ApplyStep(changes, true);
}

void PoseTool::Mirror(Branch* selection, bool collisions) {
  if (!selection) {
    PrintNotice("mirror: no part selected");
    return;
  }
  Branch* other = FindCounterpart(index, selection);
  if (!other) {
    const char* name = NodeName(selection);
    PrintNotice("mirror: \"%s\" has no counterpart on the other side", name ? name : "");
    return;
  }
  float mirrored[16];
  MirroredLocal(selection->local, symmetryNormal, other->local, mirrored);
  if (TryLocal(other, mirrored, collisions)) history.Push(ChangesSince(stepBefore));
}

std::string PoseTool::PoseText() const {
  std::vector<std::pair<Branch*, const float*>> pinned;
  for (const Pin& pin : pins.All()) pinned.push_back({pin.node, pin.world});
  return FormatPose(nodes, pinned);
}

bool PoseTool::SavePose(const std::string& path) {
  std::string error;
  if (!WriteFileAtomically(path, PoseText(), &error)) {
    ReportError("pose file \"%s\" not written: %s", path.c_str(), error.c_str());
    return false;
  }
  PrintNotice("pose written to \"%s\"", path.c_str());
  return true;
}

bool PoseTool::LoadPose(const std::string& path) {
  std::string text, error;
  if (!ReadTextFile(path, &text, &error) || !ApplyPoseText(text, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  PrintNotice("pose read from \"%s\"", path.c_str());
  return true;
}

bool PoseTool::ApplyPoseText(const std::string& text, std::string* error) {
  std::vector<PoseEntry> entries, pinEntries;
  std::vector<PoseChange> changes;
  std::vector<Branch*> pinned;
  if (!ParsePose(text, &entries, error, &pinEntries)) return false;
  // The chain the figure stands on: from the lowest pivot at rest up to the root.
  Branch* lowest = nullptr;
  for (Branch* node : nodes)
    if (!lowest || rest.at(node).pivot.z < rest.at(lowest).pivot.z) lowest = node;
  std::vector<Branch*> support;
  for (Branch* node = lowest; node; node = node->parent) support.push_back(node);
  FitPoseToFigure(&entries, &pinEntries, [&](const std::string& name) {
    PoseFitNode node;
    Branch* found = index.Find(name.c_str());
    node.rest = found ? RestLocal(found) : nullptr;
    node.root = found && found == root;
    node.support = found && std::find(support.begin(), support.end(), found) != support.end();
    return node;
  });
  if (!MatchPose(entries, index, &changes, error) ||
      !CheckWorldMatrices(nodes, changes, error) || !MatchPins(pinEntries, &pinned, error)) {
    return false;
  }
  // As stored: neither clamped nor solved; the file's pins replace the present ones.
  ApplyStep(changes, false);
  pins.Clear();
  for (size_t i = 0; i < pinned.size(); ++i) pins.Set(pinned[i], pinEntries[i].local);
  return true;
}

bool PoseTool::MatchPins(const std::vector<PoseEntry>& entries, std::vector<Branch*>* pinned,
                         std::string* error) const {
  pinned->clear();
  for (const PoseEntry& entry : entries) {
    Branch* node = index.Find(entry.name.c_str());
    if (!node) {
      *error = "line " + std::to_string(entry.line) + ": the figure has no node \"" +
               entry.name + "\" to pin";
      return false;
    }
    pinned->push_back(node);
  }
  return true;
}

std::string PoseTool::PosePath() const { return PosePathBeside(figurePath); }

std::string PoseTool::LibraryFolder() const {
  if (libraryName.empty()) return PoseLibraryFolderBeside(figurePath);
  const size_t slash = figurePath.rfind('/');
  return slash == std::string::npos ? libraryName : figurePath.substr(0, slash + 1) + libraryName;
}
