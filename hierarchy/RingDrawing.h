// Drawing the selection's rotation rings over everything: thin circles, X red, Y green, Z
// blue, the outer view ring grey, the highlighted one yellow and wider. The rings' geometry
// and state are RingDrag's.
#pragma once

#include "posing/RotationRings.h"

// Draws rings (those of radius 0 not at all) with world coordinates under the projection the
// camera loaded; highlighted is a ring's index or kNoRing. Needs the GL context current;
// leaves the enables, the line width and the model-view matrix as they were.
void DrawRotationRings(const Rings& rings, int highlighted);
