// Drawing tests of the bitmap text, the help overlay, the camera's projection and the shadow
// map, in a small window of the headless driver. Images are written to the working directory.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "light/Shadow.h"
#include "platform/GL.h"
#include "platform/Png.h"
#include "support/GLTestWindow.h"
#include "view/BitmapText.h"
#include "view/Camera.h"
#include "view/HelpManager.h"

namespace {
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // bottom row first, as GL reads them
  const unsigned char* At(int x, int yFromTop) const {
    return &rgb[3 * ((height - 1 - yFromTop) * width + x)];
  }
};

bool IsDarkBlue(const unsigned char* p) { return p[0] < 90 && p[1] < 90 && p[2] > 120; }

// One window per test suite, cleared to white with the scene's blending and depth state.
template <int W, int H>
class GLWindowFixture : public GLTestWindow<W, H> {
 protected:
  using GLTestWindow<W, H>::window;
  static constexpr int kWidth = W;
  static constexpr int kHeight = H;
  void SetUp() override {
    ASSERT_NE(window, nullptr);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_COLOR_MATERIAL);
  }

  // The overlay's mapping: client pixels, y down from the top edge.
  static void PixelProjection() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(-1, 1, 0);
    glScalef(2.0f / kWidth, -2.0f / kHeight, 1);
  }
  static Pixels Read(const char* png) {
    Pixels pixels;
    pixels.width = kWidth;
    pixels.height = kHeight;
    pixels.rgb.resize(3 * kWidth * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb.data());
    if (png) WritePng(png, kWidth, kHeight, pixels.rgb.data(), true);
    return pixels;
  }
  static int CountDarkBlue(const Pixels& pixels, int& left, int& right, int& top, int& bottom) {
    int count = 0;
    left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!IsDarkBlue(pixels.At(x, y))) continue;
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return count;
  }
  static int CountDarkBlue(const Pixels& pixels) {
    int l, r, t, b;
    return CountDarkBlue(pixels, l, r, t, b);
  }

  // A floor square at z = 0 and, 1 above its middle, a 1 x 1 square that only the depth pass
  // draws; the light stands overhead. Drawn from above at 60 pixels per unit: the floor is
  // shadow grey under the small square and white elsewhere.
  static Pixels DrawShadowedFloor(Shadow& shadow, const char* png) {
    shadow.SetLight({0, 0, 5});
    Box3 box;
    box.Grow({-0.5f, -0.5f, 0.5f});
    box.Grow({0.5f, 0.5f, 1.5f});
    auto quad = [](float half, float z) {
      glBegin(GL_QUADS);
      glVertex3f(-half, -half, z);
      glVertex3f(half, -half, z);
      glVertex3f(half, half, z);
      glVertex3f(-half, half, z);
      glEnd();
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    shadow.BeginDepthPass(box);
    glColor3f(1, 1, 1);
    quad(0.5f, 1.0f);
    shadow.CopyDepth(kWidth, kHeight);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    shadow.BeginShadowedPass();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double halfWidth = kWidth / 120.0, halfHeight = kHeight / 120.0;
    glOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.5f, 0.5f, 0.5f);
    quad(1.8f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    quad(1.8f, 0.0f);
    const Pixels pixels = Read(png);
    glDisable(GL_TEXTURE_2D);
    return pixels;
  }
  static void ExpectShadowOfTheOccluder(const Pixels& pixels) {
    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_NEAR(pixels.At(cx, cy)[0], 128, 3);
    EXPECT_EQ(pixels.At(cx + 80, cy + 80)[0], 255);
    // The shadow has the occluder's size: 0.5 units = 30 pixels from the middle.
    EXPECT_NEAR(pixels.At(cx + 26, cy)[0], 128, 3);
    EXPECT_NEAR(pixels.At(cx, cy - 26)[0], 128, 3);
    EXPECT_EQ(pixels.At(cx + 34, cy)[0], 255);
    EXPECT_EQ(pixels.At(cx, cy - 34)[0], 255);
  }
};

// Smaller than the shadow map, as the program's smallest windows are.
using ViewGL = GLWindowFixture<320, 240>;
// Large enough for the map to be copied from the window.
using ShadowCopyGL = GLWindowFixture<560, 520>;
}  // namespace

TEST_F(ViewGL, TextIsDrawnFromTheBaselineRightward) {
  BuildFont();
  PixelProjection();
  glColor3f(0.1f, 0.1f, 0.7f);
  PrintText(5, 25, "Press F1 for cicle help");
  const Pixels pixels = Read("view_gl_text.png");
  DeleteFont();

  int left, right, top, bottom;
  const int count = CountDarkBlue(pixels, left, right, top, bottom);
  EXPECT_GT(count, 150);
  // 23 characters of a 12-pixel monospaced font, capitals about 9 pixels above the baseline
  // and the descender of 'p' below it.
  EXPECT_GE(left, 5);
  EXPECT_LE(left, 7);
  EXPECT_GT(right, 5 + 21 * 7);
  EXPECT_LT(right, 5 + 23 * 8);
  EXPECT_GE(top, 25 - 12);
  EXPECT_LE(top, 25 - 7);
  EXPECT_GE(bottom, 25);
  EXPECT_LE(bottom, 25 + 4);
}

TEST_F(ViewGL, BytesOutsideTheFontDrawNothingAndDoNotAdvance) {
  BuildFont();
  PixelProjection();
  glColor3f(0.1f, 0.1f, 0.7f);
  PrintText(5, 25, "AB");
  const Pixels plain = Read(nullptr);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PrintText(5, 25, "A\xe9\x01\x1f\xff" "B");
  const Pixels odd = Read(nullptr);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PrintText(-20, 25, "Outside");
  PrintText(5, 25, nullptr);
  const Pixels outside = Read(nullptr);
  DeleteFont();

  EXPECT_GT(CountDarkBlue(plain), 20);
  EXPECT_EQ(plain.rgb, odd.rgb);
  EXPECT_EQ(CountDarkBlue(outside), 0);
}

TEST_F(ViewGL, HelpOverlayShowsThroughTheShadowComparison) {
  HelpManager* help = new HelpManager;
  Shadow shadow;
  shadow.CreateTexture();
  shadow.SetLight({1, 2, 3});
  Box3 box;
  box.Grow({-1, -1, 0});
  box.Grow({1, 1, 2});
  shadow.BeginDepthPass(box);
  shadow.CopyDepth(kWidth, kHeight);
  shadow.BeginShadowedPass();
  glEnable(GL_TEXTURE_2D);

  glMatrixMode(GL_MODELVIEW);
  help->page = 2;
  help->Draw(38, true, false, kWidth, kHeight);
  const Pixels page2 = Read("view_gl_help.png");
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  help->page = 0;
  help->Draw(38, true, false, kWidth, kHeight);
  const Pixels page0 = Read(nullptr);
  delete help;

  int left, right, top, bottom;
  EXPECT_GT(CountDarkBlue(page2, left, right, top, bottom), 1000);
  EXPECT_LE(left, 7);
  EXPECT_LE(top, 25 - 7);
  EXPECT_GE(bottom, 230);  // page 2 reaches below the window's 240 pixels
  EXPECT_EQ(CountDarkBlue(page0), 0);
}

TEST_F(ViewGL, RayPointsProjectToTheirScreenPositions) {
  // Both projections: what Apply loads agrees with the rays picking and posing use.
  for (bool orthographic : {false, true}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Camera camera;
    camera.fov = 38;
    camera.yaw = 1.57f;
    camera.pitch = 0.4f;
    camera.aspect = float(kWidth) / kHeight;
    camera.target = {1, -2, 0.5f};
    camera.distance = 6;
    camera.zNear = 0.06f;
    camera.zFar = 60;
    camera.orthographic = orthographic;
    camera.Apply();
    GLdouble projection[16], modelview[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);

    const V2D points[] = {{0, 0}, {1, 1}, {-1, 1}, {0.25f, -0.75f}, {-0.5f, 0.1f}};
    for (const V2D& ndc : points) {
      for (float t : {1.0f, 5.0f, 20.0f}) {
        SCOPED_TRACE(testing::Message() << ndc.x << "," << ndc.y << " t " << t);
        const V3D p = camera.RayPoint(ndc, t);
        double wx, wy, wz;
        ASSERT_TRUE(gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz));
        EXPECT_NEAR(wx, (ndc.x + 1) / 2 * kWidth, 0.01);
        EXPECT_NEAR(wy, (ndc.y + 1) / 2 * kHeight, 0.01);
      }
    }
  }
}

TEST_F(ViewGL, ShadowFallsUnderTheOccluderOffscreen) {
  Shadow shadow;
  shadow.CreateTexture();
  ASSERT_NE(shadow.texture, 0u);
  EXPECT_TRUE(shadow.RendersOffscreen());
  ExpectShadowOfTheOccluder(DrawShadowedFloor(shadow, "view_gl_shadow.png"));
}

TEST_F(ShadowCopyGL, ShadowFallsUnderTheOccluderWithTheCopy) {
  Shadow shadow;
  shadow.CreateTexture(false);
  ASSERT_NE(shadow.texture, 0u);
  EXPECT_FALSE(shadow.RendersOffscreen());
  ExpectShadowOfTheOccluder(DrawShadowedFloor(shadow, "view_gl_shadow_copy.png"));
}

TEST_F(ViewGL, NothingBeforeTheTextureExists) {
  Shadow shadow;
  shadow.SetLight({1, 2, 3});
  Box3 box;
  box.Grow({-1, -1, 0});
  box.Grow({1, 1, 1});
  shadow.BeginDepthPass(box);
  shadow.CopyDepth(kWidth, kHeight);
  shadow.BeginShadowedPass();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
