// Inverse kinematics on the tree: chains, the rest bend of limbs, the solve and the clamps.
#include "ik/ChainSolver.h"

#include <cmath>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "ik/Ccd.h"
#include "ik/TwoBone.h"
#include "view/Box3.h"
#include "view/Matrix.h"

namespace {
V3D Pivot(Branch* node) {
  // The translation column of the world matrix, current only as of the last UpdateMatrices; the
  // origin when there is no matrix.
  const float* m = node->GetMatrix();
  return m ? V3D{m[12], m[13], m[14]} : kZero;
}

int ChildCount(Branch* node) { return node->Children().Count(); }

// The part of v across the unit vector u; zero when v runs along it.
V3D Across(V3D v, V3D u) {
  // The threshold is relative to v's length: for a v of length 2, a sideways part of 0.0001 is
  // below 0.0002 and counts as none.
  const V3D p = v - u * Dot(v, u);
  return Length(p) > 1e-4f * Length(v) ? p : kZero;
}
}  // namespace

// Turns a world rotation into the node's local one through the parent's inverse, and only marks
// the node dirty. Callers update a turned parent before setting its child, and update again before
// reading pivots.
void SetWorldRotation(Branch* node, const float* world) {
  SetLocalRotation(node->parent ? node->parent->GetInverseMatrix() : nullptr, world, node->local);
  node->dirty = true;
}

// Has to run while the tree is in its rest pose, since the locals and bends found here are kept as
// the rest ones. The maps are keyed by node pointer, so entries of an earlier tree are cleared
// first, even when there is no new root. The limits are kept by pointer and must outlive their use
// here.
void ChainSolver::Setup(Branch* figureRoot, const std::vector<Branch*>& nodes,
                        const std::unordered_map<Branch*, JointLimits>* figureLimits) {
  root = figureRoot;
  limits = figureLimits;
  rest.clear();
  restBend.clear();
  limitBend.clear();
  lastBend.clear();
  chains.clear();
  if (!root) return;
  for (Branch* node : nodes) chains[node] = BuildChain(node);
  root->UpdateMatrices();
  for (Branch* node : nodes) {
    std::array<float, 16> local;
    MatrixCopy(node->local, local.data());
    rest[node] = local;
  }
  Box3 box;
  root->GetCurrentBox(&box);
  const float diagonal = box.Diagonal();
  // A figure with a diagonal of 2 gets a tolerance of 0.0002. An empty, infinite or huge box
  // leaves the tolerance as it was.
  if (std::isfinite(diagonal) && diagonal > 0.0f && diagonal < 1e7f) tolerance = 1e-4f * diagonal;
  for (Branch* node : nodes) {
    const std::vector<Branch*>& chain = Chain(node);
    if (chain.size() != 2) continue;
    restBend[node] = RestBendOf(chain[0], chain[1], node);
    const V3D byLimits = LimitBendOf(chain[0], chain[1], node);
    // Stored only when a side was found, so that Solve can tell from the lookup alone whether the
    // limits decide the side.
    if (Length(byLimits) > 0.0f) limitBend[node] = byLimits;
  }
}

const std::vector<Branch*>& ChainSolver::Chain(Branch* node) const {
  // Gives unknown nodes an empty chain to refer to. The reference returned for a known node lasts
  // until Setup clears the chains.
  static const std::vector<Branch*> kNone;
  auto found = chains.find(node);
  return found == chains.end() ? kNone : found->second;
}

// Collects the joints above node, base first, leaving out both node and the root. With hand,
// forearm, upper arm and a chest of three children, the hand's chain is upper arm, forearm.
std::vector<Branch*> ChainSolver::BuildChain(Branch* node) const {
  std::vector<Branch*> run;
  if (!node || node == root) return run;
  for (Branch* n = node->parent; n && n != root; n = n->parent) {
    run.insert(run.begin(), n);
    // Stops below a branching, because turning the branching node would carry its other children
    // along.
    if (n->parent == root || (n->parent && ChildCount(n->parent) > 1)) break;
  }
  // A limb's joint moves on its own limb: the spine is not its to lean.
  const char* name = NodeName(node);
  // This single joint is returned before the fallback below can lengthen the run; Solve then
  // handles it by descent.
  if (run.size() == 1 && name && !SideWords(name).empty()) return run;
  if (run.size() < 2) {
    run.clear();
    // Starts again and goes up to just below the root, past branchings this time. If that still
    // gives fewer than two joints the chain is emptied, and Reach refuses the node.
    for (Branch* n = node->parent; n && n != root; n = n->parent) run.insert(run.begin(), n);
  }
  if (run.size() < 2) run.clear();
  return run;
}

// The bend visible in the pose comes first; the limits are asked only when the limb is straight.
V3D ChainSolver::RestBendOf(Branch* upper, Branch* middle, Branch* end) const {
  const V3D bend = BendOf(upper, middle, end);
  return Length(bend) > 0.0f ? bend : LimitBendOf(upper, middle, end);
}

V3D ChainSolver::BendOf(Branch* upper, Branch* middle, Branch* end) const {
  const V3D s = Pivot(upper), e = Pivot(middle), w = Pivot(end);
  const float l1 = Length(e - s), l2 = Length(w - e);
  // The cross product's length is l1 * l2 times the sine of the bend, so a bend under about 0.06
  // degrees counts as straight, as does a bone of zero length.
  if (!(Length(Cross(e - s, w - e)) > 1e-3f * l1 * l2)) return kZero;
  const V3D bend = Across(e - s, Normalize(w - s));
  if (Length(bend) == 0.0f || !IsFinite(bend)) return kZero;
  float inverse[16];
  if (!MatrixAffineInverse(upper->GetMatrix(), inverse)) return kZero;
  // Kept in the upper joint's frame, so that the side turns with the limb; Solve takes it back to
  // world space through the upper joint's present matrix.
  return Normalize(TransformDirection(inverse, bend));
}

// Bends the middle joint on a copy of its matrix and looks to which side of the line from the
// upper pivot to the end it then lies. The tree itself is not changed.
V3D ChainSolver::LimitBendOf(Branch* upper, Branch* middle, Branch* end) const {
  const V3D s = Pivot(upper), e = Pivot(middle);
  V3D bend = kZero;
  if (const JointLimits* range = LimitsOf(middle)) {
    // Straight at rest: the way the joint bends within its limits, halfway.
    float halfway[3];
    for (int axis = 0; axis < 3; ++axis) {
      // A range of 0 to 140 gives 70, an axis without limits 0. Ranges symmetric about zero, such
      // as -30 to 30, give no bend and so no side.
      halfway[axis] = range->limited[axis] ? (range->min[axis] + range->max[axis]) / 2 : 0.0f;
    }
    float turn[16], local[16], world[16];
    EulerRotation(halfway, turn);
    MatrixMultiply(turn, middle->local, local);
    // Multiplying from the left also turned the translation; putting it back keeps the middle
    // pivot where it is.
    local[12] = middle->local[12];
    local[13] = middle->local[13];
    local[14] = middle->local[14];
    MatrixMultiply(upper->GetMatrix(), local, world);
    const V3D bentEnd = TransformPoint(world, Translation(end->local));
    if (Length(bentEnd - s) > 0.0f) bend = Across(e - s, Normalize(bentEnd - s));
  }
  if (Length(bend) == 0.0f || !IsFinite(bend)) return kZero;
  float inverse[16];
  if (!MatrixAffineInverse(upper->GetMatrix(), inverse)) return kZero;
  return Normalize(TransformDirection(inverse, bend));
}

const JointLimits* ChainSolver::LimitsOf(Branch* node) const {
  if (!limits) return nullptr;
  auto found = limits->find(node);
  // An entry that limits nothing is treated like a missing one, so callers need only test for
  // null.
  return found == limits->end() || !found->second.Any() ? nullptr : &found->second;
}

bool ChainSolver::HasLimits(Branch* node) const { return LimitsOf(node) != nullptr; }

const float* ChainSolver::RestLocal(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? nullptr : found->second.data();
}

// Returns true only when the clamp reports a change. World matrices are stale after that until the
// caller updates them.
bool ChainSolver::Clamp(Branch* node) {
  const JointLimits* range = LimitsOf(node);
  const float* restLocal = RestLocal(node);
  if (!range || !restLocal) return false;
  if (!ClampToLimits(node->local, restLocal, *range, node->local)) return false;
  node->dirty = true;
  return true;
}

// Runs the descent on copies of the locals and writes them back at the end. Without useLimits the
// limit pointers stay null, and SolveCcd leaves the joints free. The chain must not be empty.
void ChainSolver::Descend(const std::vector<Branch*>& chain, Branch* node, V3D target,
                          bool useLimits) {
  std::vector<CcdJoint> joints(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    MatrixCopy(chain[i]->local, joints[i].local);
    if (useLimits) {
      joints[i].limits = LimitsOf(chain[i]);
      joints[i].restLocal = RestLocal(chain[i]);
    }
  }
  // A chain leaves out the root, so its first joint has a parent to serve as the base.
  const float* base = chain[0]->parent->GetMatrix();
  if (!base) return;
  float baseCopy[16];
  MatrixCopy(base, baseCopy);
  // The effector is the node's own pivot, which in the last joint's frame is simply the
  // translation of the node's local matrix.
  SolveCcd(baseCopy, joints, Translation(node->local), target, kCcdPasses, tolerance);
  for (size_t i = 0; i < chain.size(); ++i) {
    MatrixCopy(joints[i].local, chain[i]->local);
    chain[i]->dirty = true;
  }
  chain[0]->UpdateMatrices();
}

// Moves the chain so that node's pivot comes to target, with node's world rotation held. False can
// mean that nothing turned, but also that the chain moved and ended outside the tolerance; in that
// second case the new pose stays.
bool ChainSolver::Reach(Branch* node, V3D target, const float* worldRotation, bool useLimits) {
  std::vector<Branch*> chain = Chain(node);  // a copy: the node goes on its end
  if (chain.empty() || !IsFinite(target)) return false;
  float keep[16];
  // Copied first because the caller's pointer may be to a matrix that the updates below rewrite.
  MatrixCopy(worldRotation, keep);
  root->UpdateMatrices();
  // A target far beyond the figure's range could overflow on the way: then nothing turns.
  chain.push_back(node);
  std::vector<std::array<float, 16>> before(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) MatrixCopy(chain[i]->local, before[i].data());
  const bool reached = Solve(node, target, keep, useLimits);
  for (Branch* turned : chain) {
    const float* world = turned->GetMatrix();
    for (int i = 0; i < 16; ++i) {
      if (std::isfinite(world[i]) && std::isfinite(turned->local[i])) continue;
      // One bad value puts back the whole chain, node included, since a mixture of old and new
      // locals would be a pose nobody asked for.
      for (size_t k = 0; k < chain.size(); ++k) {
        MatrixCopy(before[k].data(), chain[k]->local);
        chain[k]->dirty = true;
      }
      chain[0]->UpdateMatrices();
      return false;
    }
  }
  return reached;
}

void ChainSolver::RememberBend(const std::vector<Branch*>& chain, Branch* node) {
  if (chain.size() != 2) return;
  const V3D bend = BendOf(chain[0], chain[1], node);
  // A nearly straight limb gives no bend and keeps the earlier entry, so an arm stretched out and
  // brought back folds to the same side as before.
  if (Length(bend) > 0.0f) lastBend[node] = bend;
}

// Turns the upper joint about the line from its pivot to the node's. Both ends lie on that axis
// and stay put while the middle joint circles it. Only chains of two joints can swing.
bool ChainSolver::Swing(Branch* node, float angle, const float* worldRotation, bool useLimits) {
  const std::vector<Branch*>& chain = Chain(node);
  if (chain.size() != 2 || !std::isfinite(angle)) return false;
  float keep[16];
  MatrixCopy(worldRotation, keep);
  root->UpdateMatrices();
  Branch* upper = chain[0];
  const V3D s = Pivot(upper), w = Pivot(node);
  const float length = Length(w - s);
  // With the two pivots together there is no axis to turn about.
  if (!(length > tolerance)) return false;
  float turn[16], world[16];
  AxisRotation((w - s) / length, angle, turn);
  RotateAboutPivot(turn, upper->GetMatrix(), s, world);
  SetWorldRotation(upper, world);
  upper->UpdateMatrices();
  if (useLimits) {
    const bool clampedUpper = Clamp(upper);
    const bool clampedMiddle = Clamp(chain[1]);
    upper->UpdateMatrices();
    // A clamped joint moves the pivot off the line's end: descent slides it back.
    if ((clampedUpper || clampedMiddle) && Length(Pivot(node) - w) > tolerance) {
      Descend(chain, node, w, true);
    }
  }
  // The turn above carried the node along, so its world rotation is put back; only then is it
  // clamped, and its limits may still turn it.
  SetWorldRotation(node, keep);
  if (useLimits) Clamp(node);
  node->UpdateMatrices();
  // Records the new side, so that a later Solve without a limit side starts from where the swing
  // left the middle joint.
  RememberBend(chain, node);
  return true;
}

// Two-joint chains are solved directly and fall back on descent only after a clamp; other lengths
// go straight to descent. Expects current world matrices and a finite target, which Reach has seen
// to.
bool ChainSolver::Solve(Branch* node, V3D target, const float* keep, bool useLimits) {
  const std::vector<Branch*>& chain = Chain(node);
  if (chain.size() == 2) {
    Branch* upper = chain[0];
    Branch* middle = chain[1];
    // With limits the joint's own side always; else a straight limb takes its last side, or
    // the rest pose's before it was ever bent.
    auto byLimits = limitBend.find(node);
    auto last = lastBend.find(node);
    auto atRest = restBend.find(node);
    const bool limitSide = useLimits && byLimits != limitBend.end();
    V3D side = kZero;
    if (limitSide) {
      side = byLimits->second;
    } else if (last != lastBend.end()) {
      side = last->second;
    } else if (atRest != restBend.end()) {
      side = atRest->second;
    }
    const V3D bendDirection = TransformDirection(upper->GetMatrix(), side);
    TwoBoneSolution solution;
    // When no solution is found the chain keeps its pose, and the distance test at the end decides
    // the result.
    if (SolveTwoBone(upper->GetMatrix(), middle->GetMatrix(), Pivot(node), target, bendDirection,
                     &solution, limitSide)) {
      SetWorldRotation(upper, solution.upper);
      // The middle joint's local is worked out against its parent, so the upper joint's new matrix
      // has to be in place first.
      upper->UpdateMatrices();
      SetWorldRotation(middle, solution.middle);
      middle->UpdateMatrices();
      if (useLimits) {
        // Clamping works on local matrices alone, so both joints can be clamped before a single
        // update.
        const bool clampedUpper = Clamp(upper);
        const bool clampedMiddle = Clamp(middle);
        upper->UpdateMatrices();
        // Clamped joints no longer meet the target: descent slides them along their limits.
        if ((clampedUpper || clampedMiddle) && Length(Pivot(node) - target) > tolerance) {
          Descend(chain, node, target, true);
        }
      }
      RememberBend(chain, node);
    }
  } else {
    Descend(chain, node, target, useLimits);
  }
  SetWorldRotation(node, keep);
  if (useLimits) Clamp(node);
  node->UpdateMatrices();
  // The node's own rotation does not move its pivot, so this measures the chain's reach even when
  // the node was clamped.
  return Length(Pivot(node) - target) <= tolerance;
}
