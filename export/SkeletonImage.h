// The skeleton picture image generators take as a pose control: on black, the 17 body limbs
// as filled ellipses in the conventional colour ramp at 0.6 of their colour, each seen joint a
// filled circle in its full colour, and the hands as thin lines in a hue ramp with blue points.
// Hidden points (confidence 0) and the limbs and hand lines that touch them are left out.
#pragma once

#include <vector>

#include "export/KeypointDetection.h"
#include "export/RgbImage.h"

// The ramp of the body: 255,0,0 then 255,85,0 ... in steps of 85 around the hue circle;
// joint i and limb i take colour i.
Rgb BodyColour(int index);
// The pairs of body slots joined by each limb, in drawing order.
struct Limb {
  int from, to;
};
const std::vector<Limb>& BodyLimbs();
// Limb i's colour: BodyColour(i), each channel times 0.6, rounded down.
Rgb LimbColour(int index);
// Hand line i (of 20, from the wrist out, finger by finger): the hue i / 20 at full saturation
// and value, each channel rounded to the nearest (halves to even).
Rgb HandLineColour(int index);
const std::vector<Limb>& HandLines();
constexpr Rgb kHandPointColour = {0, 0, 255};
constexpr float kLimbHalfWidth = 4.0f;   // the ellipse's half axis across the limb
constexpr float kJointRadius = 4.0f;
constexpr float kHandLineWidth = 2.0f;
constexpr float kHandPointRadius = 4.0f;

// points in layout order; pixel (i, j) is painted when its centre (i + 0.5, j + 0.5) lies in
// the shape.
RgbImage DrawSkeleton(const std::vector<DetectedPoint>& points, int width, int height);
