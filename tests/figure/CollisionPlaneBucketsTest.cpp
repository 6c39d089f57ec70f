// The planes by direction never call a point outside that the inside test takes for inside,
// and they do call most outside points near the surface outside.
#include <gtest/gtest.h>

#include <random>

#include "figure/CollisionPlaneBuckets.h"
#include "mesh/DynamicMesh.h"
#include "support/FigureMeshes.h"
#include "view/Matrix.h"

namespace {

TEST(CollisionPlaneBuckets, OnlyPointsTheInsideTestRefusesAreOutside) {
  struct Row {
    const char* name;
    V3D centre, radii;
    int segments;
  };
  const Row rows[] = {{"sphere", {0, 0, 0}, {1, 1, 1}, 32},
                      {"long, off centre", {0.5f, -2, 1}, {3, 0.4f, 0.7f}, 48},
                      {"coarse", {0, 0, 0}, {1, 2, 1}, 4}};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DynamicMesh* mesh = Ellipsoid(row.centre, row.radii, row.segments);
    const CollisionPlaneBuckets planes(*mesh);
    int outsideNear = 0, shownOutside = 0, inside = 0;
    for (int i = 0; i < 20000; ++i) {
      // Points in the box, and points a hair off the surface, where rounding decides.
      V3D p = row.centre + V3D{unit(random) * row.radii.x, unit(random) * row.radii.y,
                               unit(random) * row.radii.z} * 1.1f;
      const bool nearSurface = i % 2 == 0;
      if (nearSurface) {
        Vertex a, b, c;
        mesh->GetTriangle(static_cast<int>(random() % mesh->triangleCount), a, b, c);
        p = row.centre + (a.position - row.centre) * (1.0f + 1e-3f * unit(random));
      }
      const bool in = mesh->IsInsideByWalk(p, true);
      const bool out = planes.SurelyOutside(p);
      ASSERT_FALSE(in && out) << i;
      inside += in;
      if (nearSurface && !in) {
        ++outsideNear;
        shownOutside += out;
      }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outsideNear, 1000);
    // The shortcut is worth having only if it answers most of these.
    EXPECT_GT(shownOutside, outsideNear * 8 / 10);
    delete mesh;
  }
}

}  // namespace
