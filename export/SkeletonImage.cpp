// Rasterises the skeleton with plain pixel-centre tests: every shape is small.
#include "export/SkeletonImage.h"

#include <algorithm>
#include <cmath>

#include "export/OpenPoseLayout.h"

namespace {
// Draws detected key points on a black picture: body limbs as ellipses, joints as discs over them,
// then each hand's lines and dots. Each shape passes its own inside test to FillShape, which
// overwrites pixels without blending, so the drawing order decides what stays visible. Points are
// looked up by layout slot, so DrawSkeleton needs a vector covering both hands.
const Rgb kBodyColours[kBodyPoints] = {
    {255, 0, 0},   {255, 85, 0},  {255, 170, 0}, {255, 255, 0}, {170, 255, 0}, {85, 255, 0},
    {0, 255, 0},   {0, 255, 85},  {0, 255, 170}, {0, 255, 255}, {0, 170, 255}, {0, 85, 255},
    {0, 0, 255},   {85, 0, 255},  {170, 0, 255}, {255, 0, 255}, {255, 0, 170}, {255, 0, 85}};

// A hidden point is present with confidence 0; it gets no disc, and the lines that end at it are
// dropped too.
bool Seen(const DetectedPoint& p) { return p.present && p.confidence > 0.0f; }

// Calls paint(x, y) for each pixel whose centre inside(cx, cy) accepts, over the box around
// (x0, y0)-(x1, y1) grown by margin.
template <typename Inside>
void FillShape(RgbImage* image, float x0, float y0, float x1, float y1, float margin, Rgb colour,
               Inside inside) {
  // Rounding outward keeps edge pixels: x 10.2 with margin 4 starts at 6 and ends at 15. Clamping
  // to the picture leaves an empty range for a shape wholly outside.
  const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - margin)));
  const int right = std::min(image->width - 1, static_cast<int>(std::ceil(std::max(x0, x1) + margin)));
  const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - margin)));
  const int bottom =
      std::min(image->height - 1, static_cast<int>(std::ceil(std::max(y0, y1) + margin)));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Pixel x covers x to x + 1, so its centre lies half a pixel in.
      if (inside(x + 0.5f, y + 0.5f)) image->Set(x, y, colour);
    }
  }
}

void FillCircle(RgbImage* image, const DetectedPoint& c, float radius, Rgb colour) {
  FillShape(image, c.x, c.y, c.x, c.y, radius, colour, [&](float x, float y) {
    return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= radius * radius;
  });
}

// The ellipse through both ends: half length along the limb, halfWidth across it.
void FillLimb(RgbImage* image, const DetectedPoint& a, const DetectedPoint& b, float halfWidth,
              Rgb colour) {
  const float mx = 0.5f * (a.x + b.x);
  const float my = 0.5f * (a.y + b.y);
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  // The lower bound keeps the division by half finite when both ends coincide; the direction then
  // falls back to the x axis.
  const float half = std::max(0.5f * length, 1e-3f);
  const float ux = length > 0.0f ? (b.x - a.x) / length : 1.0f;
  const float uy = length > 0.0f ? (b.y - a.y) / length : 0.0f;
  FillShape(image, a.x, a.y, b.x, b.y, halfWidth, colour, [&](float x, float y) {
    const float along = ((x - mx) * ux + (y - my) * uy) / half;
    const float across = (-(x - mx) * uy + (y - my) * ux) / halfWidth;
    return along * along + across * across <= 1.0f;
  });
}

void DrawLine(RgbImage* image, const DetectedPoint& a, const DetectedPoint& b, float width,
              Rgb colour) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  const float half = 0.5f * width;
  FillShape(image, a.x, a.y, b.x, b.y, half, colour, [&](float x, float y) {
    // The nearest point of the segment, as a share of its length. Clamping it rounds the ends, and
    // a zero length gives a disc around a.
    float t = lengthSquared > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = x - (a.x + t * dx);
    const float ey = y - (a.y + t * dy);
    return ex * ex + ey * ey <= half * half;
  });
}

// first is the slot of the hand's wrist; HandLines counts its points from there.
void DrawHand(RgbImage* image, const std::vector<DetectedPoint>& points, int first) {
  const std::vector<Limb>& lines = HandLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const DetectedPoint& a = points[first + lines[i].from];
    const DetectedPoint& b = points[first + lines[i].to];
    if (Seen(a) && Seen(b)) DrawLine(image, a, b, kHandLineWidth, HandLineColour(static_cast<int>(i)));
  }
  for (int i = 0; i < kHandPoints; ++i) {
    if (Seen(points[first + i])) FillCircle(image, points[first + i], kHandPointRadius, kHandPointColour);
  }
}
}  // namespace

Rgb BodyColour(int index) { return kBodyColours[index]; }

Rgb LimbColour(int index) {
  const Rgb c = BodyColour(index);
  // Whole-number scaling to 60 percent: 255 becomes 153 and 85 becomes 51.
  auto scale = [](uint8_t v) { return static_cast<uint8_t>(static_cast<int>(v) * 6 / 10); };
  return {scale(c.r), scale(c.g), scale(c.b)};
}

const std::vector<Limb>& BodyLimbs() {
  // A limb's place in this list also picks its colour, so reordering the entries recolours the
  // picture. The 17 limbs stay within the 18 body colours.
  static const std::vector<Limb> limbs = {
      {1, 2},  {1, 5},   {2, 3},   {3, 4},  {5, 6},   {6, 7},   {1, 8},  {8, 9}, {9, 10},
      {1, 11}, {11, 12}, {12, 13}, {1, 0},  {0, 14},  {14, 16}, {0, 15}, {15, 17}};
  return limbs;
}

const std::vector<Limb>& HandLines() {
  static const std::vector<Limb> lines = [] {
    std::vector<Limb> out;
    for (int finger = 0; finger < 5; ++finger) {
      // The finger's first point, after the wrist at 0: finger 2 has base 9 and yields 0-9, 9-10,
      // 10-11 and 11-12.
      const int base = 1 + 4 * finger;
      out.push_back({0, base});
      for (int k = 0; k < 3; ++k) out.push_back({base + k, base + k + 1});
    }
    return out;
  }();
  return lines;
}

Rgb HandLineColour(int index) {
  // Spreads the hues evenly over the 20 lines: index 5 gives h 1.5, so sector 1 with f 0.5, which
  // is (128, 255, 0).
  const double h = 6.0 * index / static_cast<double>(HandLines().size());
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 1; g = f; break;
    case 1: r = 1 - f; g = 1; break;
    case 2: g = 1; b = f; break;
    case 3: g = 1 - f; b = 1; break;
    case 4: r = f; b = 1; break;
    default: r = 1; b = 1 - f; break;
  }
  auto channel = [](double v) { return static_cast<uint8_t>(std::lrint(v * 255.0)); };
  return {channel(r), channel(g), channel(b)};
}

RgbImage DrawSkeleton(const std::vector<DetectedPoint>& points, int width, int height) {
  RgbImage image(width, height);
  const std::vector<Limb>& limbs = BodyLimbs();
  for (size_t i = 0; i < limbs.size(); ++i) {
    const DetectedPoint& a = points[limbs[i].from];
    const DetectedPoint& b = points[limbs[i].to];
    if (Seen(a) && Seen(b)) FillLimb(&image, a, b, kLimbHalfWidth, LimbColour(static_cast<int>(i)));
  }
  // Drawn after all limbs, so that the discs cover the limb ends meeting at a joint.
  for (int i = 0; i < kBodyPoints; ++i) {
    if (Seen(points[i])) FillCircle(&image, points[i], kJointRadius, BodyColour(i));
  }
  DrawHand(&image, points, kLeftHandFirst);
  DrawHand(&image, points, kRightHandFirst);
  return image;
}
