// Picking parts with rays: the parts a ray crosses, nearest first, and for a click that hits
// nothing the part nearest to it on the screen. Selecting and printing is FigureInput's.
#pragma once

#include <vector>

#include "view/V3D.h"

class Branch;
class Camera;

// The nodes the ray crosses, nearest crossing first; nodes crossed at the same distance (or
// only behind the origin) keep the tree's pre-order. Nothing for a null root.
std::vector<Branch*> HitsNearestFirst(Branch* root, const V3D& origin, const V3D& direction);

// The part seen nearest to pixel (x, y) of a width x height client, within radius pixels: the
// rays through rings of growing radius around it, one pixel apart, the first ring that hits
// anything giving its nearest crossing. Null when nothing lies that near.
Branch* PickNearby(Branch* root, const Camera& camera, int x, int y, int width, int height,
                   int radius);
