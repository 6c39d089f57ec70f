// Pins and their solve back after a pose change.
#include "posing/Pins.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "figure/Branch.h"
#include "ik/ChainSolver.h"
#include "view/Matrix.h"

namespace {
// Rotation elements this close count as the same orientation.
constexpr float kSameRotation = 1e-5f;

bool AtPin(const float* world, const float* pin, float tolerance) {
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      if (!(std::fabs(world[4 * column + row] - pin[4 * column + row]) <= kSameRotation)) {
        return false;
      }
    }
  }
  const V3D offset = {world[12] - pin[12], world[13] - pin[13], world[14] - pin[14]};
  return Length(offset) <= tolerance;
}

const Pin* PinOf(const std::vector<Pin>& set, const Branch* node) {
  for (const Pin& pin : set) {
    if (pin.node == node) return &pin;
  }
  return nullptr;
}
}  // namespace

bool Pins::Same(const Pin& a, const Pin& b) {
  return a.node == b.node && a.reached == b.reached &&
         std::memcmp(a.world, b.world, sizeof a.world) == 0;
}

bool Pins::Same(const std::vector<Pin>& a, const std::vector<Pin>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

void Pins::Revert(const std::vector<Pin>& from, const std::vector<Pin>& to) {
  std::vector<Pin> result;
  for (const Pin& pin : to) {
    const Pin* was = PinOf(from, pin.node);
    const Pin* now = PinOf(pins, pin.node);
    if (!was || !Same(*was, pin)) {
      result.push_back(pin);
    } else if (now) {
      result.push_back(*now);
    }
  }
  for (const Pin& pin : pins) {
    if (!PinOf(from, pin.node) && !PinOf(to, pin.node)) result.push_back(pin);
  }
  pins = std::move(result);
}

bool Pins::Holds(const float* world, const Pin& pin, float tolerance) {
  return AtPin(world, pin.world, tolerance);
}

bool Pins::Toggle(Branch* node) {
  if (!node || !node->GetMatrix()) return false;
  for (auto it = pins.begin(); it != pins.end(); ++it) {
    if (it->node == node) {
      pins.erase(it);
      return true;
    }
  }
  node->UpdateMatrices();
  Set(node, node->GetMatrix());
  return true;
}

void Pins::Set(Branch* node, const float* world) {
  for (Pin& pin : pins) {
    if (pin.node == node) {
      MatrixCopy(world, pin.world);
      pin.reached = true;
      return;
    }
  }
  Pin pin;
  pin.node = node;
  MatrixCopy(world, pin.world);
  pins.push_back(pin);
}

void Pins::Clear() { pins.clear(); }

bool Pins::Has(const Branch* node) const {
  for (const Pin& pin : pins) {
    if (pin.node == node) return true;
  }
  return false;
}

void Pins::Follow(Branch* node) {
  for (Pin& pin : pins) {
    if (pin.node != node) continue;
    node->UpdateMatrices();
    if (const float* world = node->GetMatrix()) MatrixCopy(world, pin.world);
    pin.reached = true;
  }
}

bool Pins::Solve(ChainSolver& solver, bool useLimits, const Branch* skip,
                 const std::vector<Pin>* standing) {
  bool turned = false;
  for (Pin& pin : pins) {
    if (pin.node == skip) continue;
    const Pin* known = standing ? PinOf(*standing, pin.node) : nullptr;
    if (known && Same(*known, pin)) continue;
    pin.node->UpdateMatrices();
    const float* world = pin.node->GetMatrix();
    if (!world) continue;
    if (AtPin(world, pin.world, solver.Tolerance())) continue;
    const V3D target = {pin.world[12], pin.world[13], pin.world[14]};
    if (solver.Chain(pin.node).empty()) {
      // Nothing above it may turn: the part keeps its orientation at least.
      SetWorldRotation(pin.node, pin.world);
      if (useLimits) solver.Clamp(pin.node);
      pin.node->UpdateMatrices();
      const float* now = pin.node->GetMatrix();
      pin.reached = AtPin(now, pin.world, solver.Tolerance());
    } else {
      pin.reached = solver.Reach(pin.node, target, pin.world, useLimits);
    }
    turned = true;
  }
  return turned;
}
