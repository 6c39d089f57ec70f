// The key points' projection against the matrices the camera loads into OpenGL: each pixel
// position is where gluProject puts the world point in a picture of the same size.
#include <gtest/gtest.h>

#include "export/KeypointDetection.h"
#include "platform/GL.h"
#include "support/GLTestWindow.h"
#include "view/Camera.h"

namespace {
using KeypointProjectionGL = GLTestWindow<64, 64>;
}  // namespace

TEST_F(KeypointProjectionGL, PixelsAreWhereTheCamerasMatricesPutThePoints) {
  struct Row {
    const char* name;
    float yaw, pitch, fov;
    int width, height;
    bool ortho;
  };
  const Row rows[] = {
      {"front, perspective", 1.57f, 0.0f, 38.0f, 640, 480, false},
      {"above and behind, tall picture", -2.0f, 0.6f, 50.0f, 300, 700, false},
      {"orthographic, wide picture", 0.7f, -0.3f, 30.0f, 900, 300, true},
  };
  const V3D points[] = {{0.0f, 0.0f, 1.0f}, {0.4f, -0.3f, 1.6f}, {-0.2f, 0.5f, 0.1f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Camera camera;
    camera.yaw = row.yaw;
    camera.pitch = row.pitch;
    camera.fov = row.fov;
    camera.aspect = static_cast<float>(row.width) / static_cast<float>(row.height);
    camera.orthographic = row.ortho;
    camera.Frame({0.0f, 0.0f, 1.0f}, 2.0f);
    camera.Apply();
    double projection[16];
    const double model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, row.width, row.height};
    for (const V3D& p : points) {
      double wx, wy, wz;
      ASSERT_EQ(gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz), GL_TRUE);
      const ImagePoint image = ProjectToImage(camera, p, row.width, row.height);
      EXPECT_NEAR(image.x, wx, 0.02);
      // Window y counts up from the bottom; picture rows count down from the top.
      EXPECT_NEAR(image.y, row.height - wy, 0.02);
    }
  }
}
