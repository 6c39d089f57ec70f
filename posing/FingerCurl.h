// Curling a finger at once: its base joint and every joint below it in a single line bend by
// the same fraction of their range about each one's hinge axis, so one drag closes a finger.
#pragma once

#include <unordered_map>
#include <vector>

#include "ik/JointLimits.h"

class Branch;

// The joints a curl of base bends: base and each only child below it down to the chain's end,
// when there are at least two, each has a range reaching beyond 0 and each below base is a
// hinge (a range on one axis only, as a finger's outer joints; a foot turning every way ends
// a leg's chain). Empty otherwise: base is no finger's base, and its drag stays the ordinary
// one.
std::vector<Branch*> CurlChain(Branch* base, const std::unordered_map<Branch*, JointLimits>& limits);
// The hinge axis of a joint (0, 1, 2 for x, y, z): the one whose range reaches farthest from
// 0 (x where two reach as far); and that farthest end, the angle of a full curl (degrees, 0
// when no axis has a range).
int CurlAxis(const JointLimits& limits);
float FullCurl(const JointLimits& limits);
