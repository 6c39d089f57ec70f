// The posing tool's operations on the tree: rest pose, drags, IK, curl, resets, mirror, undo,
// pins and limits; each pose change is one PoseStep.
#include "posing/PoseTool.h"

#include <algorithm>
#include <cstring>

#include "figure/Branch.h"
#include "posing/DragTarget.h"
#include "posing/FingerCurl.h"
#include "posing/LiveMirror.h"
#include "posing/Mirror.h"
#include "posing/RestTurn.h"
#include "posing/RotationRings.h"
#include "platform/Notice.h"
#include "view/Matrix.h"

// The tool passes itself to files while it is still being constructed. By declaration order the
// history, pins and step exist by then, but there is no tree: root stays null and nodes empty
// until CaptureRestPose.
PoseTool::PoseTool(const std::string& figurePath) : files(*this, figurePath) {}

// Everything here is built from one pre-order list of nodes, so the list comes first, then the
// names and rest poses, and last the solver and the step, which take the same list. It can run
// again for another tree: the old nodes and rest entries are dropped first.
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
    // Elements 12 to 14 of a world matrix are its translation, which is the joint's pivot.
    entry.pivot = world ? V3D{world[12], world[13], world[14]} : kZero;
  }
  std::vector<std::pair<V3D, V3D>> pairs;
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    if (!name) continue;
    for (const SideWord& word : SideWords(name)) {
      // Only left-hand names start a pair, so each pair is entered left pivot first and is not
      // entered again from its right-hand node.
      if (!word.left) continue;
      Branch* other = index.Find(SwapSide(name, word).c_str());
      if (other && other != node) {
        // The other node's rest entry is already filled, because the loop above ran over the whole
        // list before any pair was looked for. One counterpart per node is enough, hence the
        // break.
        pairs.push_back({rest[node].pivot, rest[other].pivot});
        break;
      }
    }
  }
  symmetryNormal = SymmetryNormal(pairs);
  symmetryPoint = root ? rest[root].pivot : kZero;
  solver.Setup(root, nodes, &limits);
  step.Setup(root, nodes);
  // The step holds a reference to this switch, so setting it here or in ToggleLimits reaches the
  // step without a call.
  limitsEnabled = false;
  for (const auto& entry : limits) limitsEnabled = limitsEnabled || entry.second.Any();
  files.MarkSaved();
}

// The pointer leads into the rest map and holds until the next CaptureRestPose clears it. Null is
// not a key of the map, so a null node gives null as well, and callers use that as their test.
const float* PoseTool::RestLocal(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? nullptr : found->second.local;
}

V3D PoseTool::RestPivot(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? kZero : found->second.pivot;
}

void PoseTool::HandleKeys(const InputState& input, Branch* selection, bool collisions) {
  keys.Handle(input, *this, selection, collisions);
}

void PoseTool::DragStep(Branch* node) { step.DragStep(node); }

void PoseTool::EndDrag() {
  // The next IK drag then takes its target afresh from the pivot of the part it drags.
  targetSet = false;
  step.EndDrag();
}

bool PoseTool::IkDragStep(Branch* node, const Camera& camera, V2D previous, V2D mouse,
                          bool alongView, bool collisions, DragRefusals* refusals) {
  if (!node || !root) return false;
  const std::vector<Branch*>& chain = solver.Chain(node);
  // An empty chain means there is nothing to turn, except for the root, which is moved instead.
  if (node != root && chain.empty()) return false;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  if (!world) return false;
  // The target is kept between steps and moved on by the mouse, not read again from the pivot.
  // When the chain cannot reach it or a step is taken back, the pivot lags behind but the target
  // still follows the mouse.
  if (!targetSet) {
    dragTarget = {world[12], world[13], world[14]};
    targetSet = true;
  }
  V3D target;
  if (!DragTarget(camera, dragTarget, previous, mouse, alongView, &target)) return true;
  dragTarget = target;
  // The node itself joins its chain because keeping its world orientation changes its own local
  // too; Begin must have that local to be able to put it back.
  std::vector<Branch*> moves = chain;
  moves.push_back(node);
  step.Begin(moves, collisions);
  if (node == root) {
    // The root's local is its world matrix: the figure moves without turning.
    node->local[12] = target.x;
    node->local[13] = target.y;
    node->local[14] = target.z;
    node->dirty = true;
    step.KeepPinsReached(Translation(world));
  } else {
    // A copy, so that the orientation asked for stays fixed even if the node's own matrix is
    // recomputed while the chain is solved.
    float orientation[16];
    MatrixCopy(world, orientation);
    solver.Reach(node, target, orientation, limitsEnabled);
  }
  CollisionPair pair;
  // A refusal is only counted, and the result is still true: false would send the caller on to the
  // ordinary drag for the same mouse move.
  if (!step.Settle(node, collisions, &pair) && refusals) refusals->Refused(pair);
  return true;
}

bool PoseTool::IkSwingStep(Branch* node, V2D previous, V2D mouse, bool collisions,
                           DragRefusals* refusals) {
  if (!node || !root || solver.Chain(node).size() != 2) return false;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  if (!world) return false;
  if (!targetSet) {
    // Where a drag without ALT goes on from.
    dragTarget = {world[12], world[13], world[14]};
    targetSet = true;
  }
  // Device coordinates span 2 across the window: half a turn per window width.
  constexpr float kHalfTurnPerWidth = 3.14159265f / 2.0f;
  // A mouse travel of 0.5, a quarter of the window's width, gives 0.5 * 1.5708 = 0.785 radians, or
  // 45 degrees. Vertical travel has no effect.
  const float angle = (mouse.x - previous.x) * kHalfTurnPerWidth;
  // Returning before Begin leaves the step count alone, so MirrorLive sees that nothing was begun.
  if (angle == 0.0f) return true;
  std::vector<Branch*> moves = solver.Chain(node);
  moves.push_back(node);
  step.Begin(moves, collisions);
  float orientation[16];
  MatrixCopy(world, orientation);
  solver.Swing(node, angle, orientation, limitsEnabled);
  CollisionPair pair;
  if (!step.Settle(node, collisions, &pair) && refusals) refusals->Refused(pair);
  return true;
}

void PoseTool::TogglePin(Branch* node) {
  if (!node) {
    PrintNotice("pin: no part selected");
  } else {
    // Read before the toggle, since the notice names what was done to the earlier state.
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

void PoseTool::DropToFloor() {
  if (!step.DropToFloor()) {
    PrintNotice("drop: the figure has no parts");
    return;
  }
  PrintNotice("dropped onto the floor at %g", step.floorHeight);
}

void PoseTool::ToggleIk() {
  ikEnabled = !ikEnabled;
  Announce();
}

void PoseTool::ToggleLimits() {
  limitsEnabled = !limitsEnabled;
  Announce();
}

void PoseTool::ToggleSymmetry() {
  symmetryEnabled = !symmetryEnabled;
  Announce();
}

void PoseTool::MirrorLive(size_t beginsBefore, bool collisions, DragRefusals* refusals) {
  // The last step begun may be the mirror's own (the operation mirrored itself already).
  if (!symmetryEnabled || step.Begins() == beginsBefore || step.Begins() == mirroredAt) return;
  // StepChanges describes the last Begin only, so it is taken before the mirror can begin a step
  // of its own. The count is stored afterwards: if the operation raised it from 4 to 5 and the
  // mirror to 6, a second call with beginsBefore 4 finds 6 in mirroredAt and does not mirror back.
  MirrorChanges(*this, step.StepChanges(), collisions, refusals);
  mirroredAt = step.Begins();
}

bool PoseTool::TurnAbout(Branch* node, V3D axis, float radians, bool collisions) {
  if (!node || !root || !IsFinite(axis)) return false;
  node->UpdateMatrices();
  const float* world = node->GetMatrix();
  if (!world) return false;
  float trial[16], local[16];
  WorldTurnedAboutPivot(world, axis, radians, trial);
  MatrixCopy(node->local, local);
  // Only the rotation changes: the joint stays where it sits on its parent, bit for bit.
  SetLocalRotation(node->parent ? node->parent->GetInverseMatrix() : nullptr, trial, local);
  // A drag of its own, so that the turn and its mirrored side are one undo step.
  step.DragStep(node);
  // Taken before TryLocal, which calls Begin; read later, the count would already include this
  // turn and MirrorLive would do nothing.
  const size_t begins = step.Begins();
  const bool taken = TryLocal(node, local, collisions);
  if (taken) MirrorLive(begins, collisions, nullptr);
  step.EndDrag();
  return taken;
}

std::string PoseTool::StatusText() const {
  std::string text = std::string("IK ") + (ikEnabled ? "on" : "off") + "  limits " +
                     (limitsEnabled ? "on" : "off") + "  pins " + std::to_string(pins.All().size());
  size_t missed = 0;
  for (const Pin& pin : pins.All()) missed += pin.reached ? 0 : 1;
  // With three pins of which one is not reached, the text reads "pins 3 (1 out of reach)".
  if (missed > 0) text += " (" + std::to_string(missed) + " out of reach)";
  // Only when on, so that the line scripts read stays as it was without it.
  if (symmetryEnabled) text += "  symmetry on";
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
  const size_t begins = step.Begins();
  const bool taken = TryLocal(node, turned, collisions);
  if (taken) MirrorLive(begins, collisions, nullptr);
  return taken;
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
  // Dividing by the signed full curl works for either direction of bending: with a full curl of
  // -80 degrees, a turn of -20 gives 0.25, while a turn of 8 gives -0.1 and is clamped to 0.
  return std::clamp(degrees[CurlAxis(found->second)] / full, 0.0f, 1.0f);
}

bool PoseTool::CurlStep(Branch* node, float fraction, bool collisions) {
  const std::vector<Branch*> chain = CurlChain(node, limits);
  if (chain.empty()) return false;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  DragStep(node);
  const size_t begins = step.Begins();
  // The whole chain goes into one Begin, so a collision of any joint takes the curl of all of them
  // back together.
  step.Begin(chain, collisions);
  for (Branch* joint : chain) {
    const float* restLocal = RestLocal(joint);
    if (!restLocal) continue;
    // Only the hinge moves: the spread and twist the joint has stay.
    float degrees[3];
    RestTurnOf(joint->local, restLocal, degrees);
    // at throws for a joint without an entry, so CurlChain must return only joints that have
    // limits.
    const JointLimits& range = limits.at(joint);
    degrees[CurlAxis(range)] = fraction * FullCurl(range);
    float turned[16];
    LocalWithRestTurn(restLocal, degrees, joint->local, turned);
    MatrixCopy(turned, joint->local);
    joint->dirty = true;
    step.Clamp(joint);
  }
  // Null because several joints changed: there is no single moved part whose pin should follow it.
  const bool taken = step.SettleOrReport(nullptr, collisions);
  if (taken) MirrorLive(begins, collisions, &step.refusals);
  return taken;
}

bool PoseTool::ApplyPartialPose(const std::string& path, bool collisions) {
  return files.ApplyPartial(path, collisions);
}

bool PoseTool::TryLocal(Branch* node, const float* local, bool collisions) {
  // Begin comes before the comparison so that a caller that goes on to Record or StepChanges works
  // from this step, even an unchanged one, and not from an earlier step.
  step.Begin({node}, collisions);
  // Nothing to do: the world matrices stay as they are, bit for bit.
  if (std::memcmp(local, node->local, sizeof node->local) == 0) return true;
  MatrixCopy(local, node->local);
  node->dirty = true;
  // Clamping follows the copy and precedes the settling, so the collision test sees the pose that
  // will be kept.
  step.Clamp(node);
  return step.SettleOrReport(node, collisions);
}

bool PoseTool::Undo() { return step.Undo(); }

bool PoseTool::Redo() { return step.Redo(); }

void PoseTool::ResetNode(Branch* node, bool collisions) {
  const float* restLocal = RestLocal(node);
  if (!restLocal) return;
  if (!symmetryEnabled) {
    // Without symmetry a single step is recorded directly; with it, the drag below gathers two
    // steps and EndDrag records them as one.
    if (TryLocal(node, restLocal, collisions)) step.Record();
    return;
  }
  // The counterpart goes back with it, in the same undo step.
  step.DragStep(node);
  const size_t begins = step.Begins();
  if (TryLocal(node, restLocal, collisions)) MirrorLive(begins, collisions, nullptr);
  step.EndDrag();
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
  // No collision switch is passed, so unlike ResetNode this reset is not tested for contacts. The
  // pins are solved back afterwards, so a pinned figure may end up away from its rest pose.
  step.Apply(changes, true);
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
  // The counterpart's present local goes in as well as the selection's; only the counterpart is
  // changed, and the selection stays as it is.
  MirroredLocal(selection->local, symmetryNormal, other->local, mirrored);
  if (TryLocal(other, mirrored, collisions)) step.Record();
}

std::string PoseTool::PoseText() const { return files.Text(); }

bool PoseTool::SavePose(const std::string& path) { return files.Save(path); }

bool PoseTool::LoadPose(const std::string& path) {
  const bool loaded = files.Load(path);
  // Counted only on success, so a file that was turned down does not make the view look for the
  // figure again.
  if (loaded) ++poseLoads;
  return loaded;
}

bool PoseTool::ApplyPoseText(const std::string& text, std::string* error) {
  const bool applied = files.ApplyText(text, error);
  if (applied) ++poseLoads;
  return applied;
}
