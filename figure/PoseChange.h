// One node's local matrix before and after a pose change: what the undo history keeps and what
// pose files turn into. Plain header.
#pragma once

class Branch;

struct PoseChange {
  Branch* node;  // not owned; nodes live as long as the figure
  float before[16];
  float after[16];
};
