// The primitive builders of DynamicMesh: quads, spheres and cylinders as single triangles
// for the mesh to merge. Building itself is in DynamicMesh.cpp.
#include "mesh/DynamicMesh.h"

#include <cmath>

namespace {
// The angles use these floats, not pi and two pi.
constexpr float kPi = 3.1416f;
// Overshoots a full turn by about 0.000015, so on the unit sphere the last column ends beside the
// first, not on it, well within the 0.001 merge tolerance.
constexpr float kTwoPi = 6.2832f;
}  // namespace

void DynamicMesh::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  // Checked here so that a refusal shows one message naming AddQuad, not two from AddTriangle.
  if (!creating) {
    Refuse("AddQuad", "outside creating");
    return;
  }
  // The two triangles run their shared edge b-c in opposite directions, so both face the same way.
  AddTriangle(a, b, c);
  AddTriangle(c, b, d);
}

void DynamicMesh::AddSphere(uint16_t segments) {
  if (!creating) {
    Refuse("AddSphere", "outside creating");
    return;
  }
  unsigned n = segments;
  // 5 becomes 6, giving 3 bands of 6 cells. In unsigned, 65535 rounds up to 65536 instead of
  // wrapping to 0.
  if (n % 2 == 1) n = n + 1;
  if (n < 2) return;
  float nf = static_cast<float>(n);
  auto point = [](float theta, float phi) {
    V3D p = {std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), std::cos(theta)};
    return Vertex(p, p);
  };
  for (unsigned i = 0; i < n / 2; ++i) {
    for (unsigned j = 0; j < n; ++j) {
      float theta1 = (2.0f * kPi * static_cast<float>(i)) / nf;
      float theta2 = theta1 + kTwoPi / nf;
      float phi1 = (2.0f * kPi * static_cast<float>(j)) / nf;
      float phi2 = phi1 + kTwoPi / nf;
      Vertex p0 = point(theta1, phi1), p1 = point(theta1, phi2);
      Vertex p2 = point(theta2, phi1), p3 = point(theta2, phi2);
      // In the first band sin(theta1) is 0, so p0 and p1 meet at the pole and AddTriangle drops
      // this triangle.
      AddTriangle(p0, p1, p2);
      AddTriangle(p2, p1, p3);
    }
  }
}

void DynamicMesh::AddCylinder(float radius, float height, uint16_t segments, bool bottomCap,
                              bool topCap) {
  if (!creating) {
    Refuse("AddCylinder", "outside creating");
    return;
  }
  float r = radius, h = height, nf = static_cast<float>(segments);
  // With zero segments the body never runs, so nothing divides by nf.
  for (unsigned i = 0; i < segments; ++i) {
    float phi1 = (2.0f * kPi * static_cast<float>(i)) / nf;
    float phi2 = phi1 + kTwoPi / nf;
    float s1 = std::sin(phi1), c1 = std::cos(phi1), s2 = std::sin(phi2), c2 = std::cos(phi2);
    V3D n1 = {s1, c1, 0.0f}, n2 = {s2, c2, 0.0f};
    Vertex q0({r * s1, r * c1, 0.0f}, n1), q1({r * s2, r * c2, 0.0f}, n2);
    Vertex q2({r * s1, r * c1, h}, n1), q3({r * s2, r * c2, h}, n2);
    AddTriangle(q0, q1, q2);
    AddTriangle(q2, q1, q3);
    // Caps fan out from the rim point at angle 0, not the centre: of 6 segments, i = 0 to 3 cover
    // the cap, and the last two triangles return to that point with almost no area.
    if (bottomCap || topCap) {
      float phi3 = phi2 + kTwoPi / nf;
      float s3 = std::sin(phi3), c3 = std::cos(phi3);
      if (bottomCap) {
        // Cap normals differ from the wall's, so welding keeps separate rim vertices and the edge
        // stays sharp.
        V3D down = -kAxisZ;
        AddTriangle(Vertex(kAxisY * r, down), Vertex({r * s2, r * c2, 0.0f}, down),
                    Vertex({r * s3, r * c3, 0.0f}, down));
      }
      if (topCap) {
        AddTriangle(Vertex({0.0f, r, h}, kAxisZ), Vertex({r * s2, r * c2, h}, kAxisZ),
                    Vertex({r * s3, r * c3, h}, kAxisZ));
      }
    }
  }
}
