// The posing tool's keys: each one's press edge, and the operation it calls on the tool.
#pragma once

#include "platform/InputState.h"

class Branch;
class PoseTool;

class PoseKeys {
 public:
  // The keys of one step (press edges). Keys that change the pose wait while the left button
  // is held, so that a drag stays one step. selection may be null.
  void Handle(const InputState& input, PoseTool& tool, Branch* selection, bool collisions);

 private:
  KeyEdge zKey, yKey, sKey, lKey, rKey, mKey, iKey, jKey, pKey, xKey, gKey;
};
