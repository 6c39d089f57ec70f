// Pins and their solve back after a pose change.
#include "posing/Pins.h"

#include <cmath>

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
}  // namespace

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

bool Pins::Solve(ChainSolver& solver, bool useLimits, const Branch* skip) {
  bool turned = false;
  for (Pin& pin : pins) {
    if (pin.node == skip) continue;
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
