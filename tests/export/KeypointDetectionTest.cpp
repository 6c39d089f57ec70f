// Key points in the picture: the camera's projection of each world point, the layout's slots,
// which points the picture holds, and the depth image.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/DepthImage.h"
#include "export/KeypointDetection.h"
#include "export/KeypointOcclusion.h"
#include "export/OpenPoseLayout.h"
#include "support/Approx.h"
#include "view/Camera.h"

namespace {
Camera OrbitCamera(float yaw, float pitch, float distance, float fov, float aspect, bool ortho) {
  Camera camera;
  camera.target = {0.3f, -0.2f, 1.0f};
  camera.yaw = yaw;
  camera.pitch = pitch;
  camera.distance = distance;
  camera.fov = fov;
  camera.aspect = aspect;
  camera.zNear = 0.01f * distance;
  camera.zFar = 10.0f * distance;
  camera.orthographic = ortho;
  camera.ComputeView();
  return camera;
}

// A depth image of width x height with every pixel uncovered.
DepthImage EmptyDepth(int width, int height) {
  DepthImage depth;
  depth.width = width;
  depth.height = height;
  depth.eyeDepth.assign(static_cast<size_t>(width) * height,
                        std::numeric_limits<float>::infinity());
  return depth;
}
}  // namespace

// The pixel position, turned back into a ray by the camera's own pick-ray code at the
// projected depth, gives the world point again: projection and picking agree.
TEST(KeypointDetection, ProjectionIsTheInverseOfTheCamerasRays) {
  struct Row {
    const char* name;
    float yaw, pitch, distance, fov, aspect;
    bool ortho;
  };
  const Row rows[] = {
      {"front perspective", 1.57f, 0.0f, 5.0f, 38.0f, 4.0f / 3.0f, false},
      {"from above left", 0.4f, 0.7f, 3.0f, 60.0f, 1.0f, false},
      {"from behind, wide picture", -1.57f, -0.2f, 8.0f, 25.0f, 2.0f, false},
      {"front orthographic", 1.57f, 0.0f, 5.0f, 38.0f, 4.0f / 3.0f, true},
      {"orthographic from below", 2.5f, -0.9f, 2.0f, 50.0f, 0.75f, true},
  };
  const V3D points[] = {{0.3f, -0.2f, 1.0f}, {0.8f, 0.1f, 1.4f}, {-0.5f, 0.6f, 0.2f}};
  const int width = 640;
  const int height = 480;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Camera camera =
        OrbitCamera(row.yaw, row.pitch, row.distance, row.fov, row.aspect, row.ortho);
    for (const V3D& world : points) {
      const ImagePoint p = ProjectToImage(camera, world, width, height);
      const V2D ndc{2.0f * p.x / width - 1.0f, 1.0f - 2.0f * p.y / height};
      ExpectNear(camera.RayPoint(ndc, p.depth), world, 1e-4f);
      EXPECT_NEAR(p.depth, Dot(world - camera.eye, camera.forward), 1e-5f);
    }
    // The target is in the middle of the picture; a point to the camera's right and up is
    // right of and above the middle (pixels count down).
    const ImagePoint centre = ProjectToImage(camera, camera.target, width, height);
    EXPECT_NEAR(centre.x, width / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, height / 2.0f, 1e-3f);
    const ImagePoint upRight =
        ProjectToImage(camera, camera.target + 0.1f * (camera.right + camera.up), width, height);
    EXPECT_GT(upRight.x, centre.x);
    EXPECT_LT(upRight.y, centre.y);
  }
}

TEST(OpenPoseLayout, BodyOrderAndHandsByName) {
  struct Row {
    const char* name;
    int slot;
  };
  const Row rows[] = {{"nose", 0},       {"neck", 1},     {"shoulder_r", 2}, {"wrist_r", 4},
                      {"shoulder_l", 5}, {"wrist_l", 7},  {"hip_r", 8},      {"ankle_r", 10},
                      {"hip_l", 11},     {"ankle_l", 13}, {"eye_r", 14},     {"eye_l", 15},
                      {"ear_r", 16},     {"ear_l", 17},   {"hand_l_0", 18},  {"hand_l_20", 38},
                      {"hand_r_0", 39},  {"hand_r_20", 59}, {"big_toe_l", -1}, {"Nose", -1},
                      {"hand_l_21", -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayoutSlot(row.name), row.slot);
  }
}

// Where a point is against the picture, with nothing of the figure in the way: a camera at
// the origin looking along +y over a 10 x 10 picture.
TEST(KeypointDetection, ConfidenceFollowsPictureAndPresence) {
  Camera camera = OrbitCamera(0.0f, 0.0f, 1.0f, 90.0f, 1.0f, false);
  camera.eye = kZero;
  camera.forward = kAxisY;
  camera.right = kAxisX;
  camera.up = kAxisZ;
  camera.xScale = camera.yScale = 1.0f;
  camera.zNear = 0.01f;
  const KeypointOcclusion nothing(nullptr);
  struct Row {
    const char* name;
    V3D world;
    float confidence;
    bool inside;
  };
  const Row rows[] = {
      {"in the middle", {0.25f, 5.0f, -0.25f}, 1.0f, true},
      {"near the corner, far away", {-0.9f * 8.0f, 8.0f, 0.9f * 8.0f}, 1.0f, true},
      {"outside the picture", {9.0f, 5.0f, 0.0f}, 0.0f, false},
      {"behind the eye", {0.0f, -3.0f, 0.0f}, 0.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<DetectedPoint> detected =
        DetectKeypoints({{"nose", nullptr, row.world}}, camera, 10, 10, nothing);
    ASSERT_EQ(detected.size(), static_cast<size_t>(kLayoutPoints));
    EXPECT_TRUE(detected[0].present);
    EXPECT_EQ(detected[0].confidence, row.confidence);
    EXPECT_EQ(detected[0].inside, row.inside);
    // The others are not on the figure.
    EXPECT_FALSE(detected[1].present);
    EXPECT_FALSE(detected[1].inside);
    EXPECT_EQ(detected[1].x, 0.0f);
    EXPECT_EQ(detected[1].confidence, 0.0f);
  }
}

// Window depth of a perspective pass is a hyperbola of the distance; the orthographic one is
// linear. Both turn back into the distance along the view.
TEST(DepthImage, BufferValuesBecomeDistancesTopRowFirst) {
  const float n = 0.5f;
  const float f = 50.0f;
  const float distances[] = {0.6f, 2.0f, 7.5f, 40.0f};
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    // Two rows: the bottom one (first in the buffer) holds the distances, the top one is
    // cleared.
    std::vector<float> buffer(8, 1.0f);
    for (int i = 0; i < 4; ++i) {
      const float z = distances[i];
      buffer[i] = ortho ? (z - n) / (f - n)
                        : 0.5f * ((f + n) / (f - n) - 2.0f * f * n / ((f - n) * z)) + 0.5f;
    }
    const DepthImage depth = DepthFromBuffer(buffer, 4, 2, n, f, ortho);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(depth.Covered(i, 0));
      ASSERT_TRUE(depth.Covered(i, 1));
      EXPECT_NEAR(depth.At(i, 1), distances[i], 2e-3f * distances[i]);
    }
  }
}

TEST(DepthImage, GreyIsNearWhiteFarBlackBackgroundBlack) {
  DepthImage depth = EmptyDepth(4, 1);
  depth.eyeDepth = {3.0f, std::numeric_limits<float>::infinity(), 5.0f, 4.0f};
  const std::vector<uint16_t> grey = DepthGrey16(depth);
  EXPECT_EQ(grey[0], 65535);
  EXPECT_EQ(grey[1], 0);
  EXPECT_EQ(grey[2], 0);
  EXPECT_NEAR(grey[3], 32768, 1);
}
