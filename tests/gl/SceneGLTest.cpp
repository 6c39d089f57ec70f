// Rendered pictures of the whole scene with a small fixture figure: the real program's
// screenshot run, and the Application driven in-process through the input state (light
// drag, click selection, F1) under the headless driver. Pictures go to the test temp folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/WindowUi.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "light/Shadow.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/Png.h"
#include "platform/Video.h"
#include "support/FigureFiles.h"
#include "support/RunCommand.h"
#include "support/NoFloorGrid.h"
#include "support/ScopedSettings.h"
#include "ui/StatusLine.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/HelpManager.h"
#include "view/Matrix.h"

namespace {
// A body standing on z = 0 with an arm sticking out towards +y (screen right in the first
// view, which looks along -x):
//
//   z 4 ┌──┐
//       │  ├────┐ arm, z 2.5..3.5, y 1..3
//       │  ├────┘
//       │  │ body, y -1..1
//   z 0 └──┘
const Box3 kFigureBox = {{-1, -1, 0}, {1, 3, 4}};

std::string WriteFixture(TempFolder& folder) {
  ObjBuilder obj;
  obj.Box("body", {-1, -1, 0}, {1, 1, 4});
  obj.Box("arm", {-0.5f, 1, 2.5f}, {0.5f, 3, 3.5f});
  folder.Write("parts.obj", obj.text);
  return folder.Write("figure.xml",
                      "<root source=\"parts.obj\"><model name=\"body\" collision=\"true\">"
                      "<model name=\"arm\" collision=\"true\"/></model></root>");
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  const unsigned char* At(int x, int y) const { return &rgb[3 * (y * width + x)]; }
};

bool IsWhite(const unsigned char* p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }
bool IsBlack(const unsigned char* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }
bool IsDarkBlue(const unsigned char* p) { return p[0] < 90 && p[1] < 90 && p[2] > 120; }
bool IsRed(const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
// The floor and figure in shadow at intensity 0.5 (multisampled edges excluded).
bool IsShadowGrey(const unsigned char* p) {
  return p[0] > 100 && p[0] < 155 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
}

struct Rect {
  int left, top, right, bottom;  // right and bottom excluded
};

template <typename Pred>
int Count(const Image& image, Rect r, Pred pred) {
  int n = 0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height); ++y) {
    for (int x = std::max(r.left, 0); x < std::min(r.right, image.width); ++x) {
      n += pred(image.At(x, y));
    }
  }
  return n;
}

// Screen pixel (x right, y down) of a world point in the camera's last view.
struct Pixel {
  int x, y;
};
Pixel ScreenOf(const Camera& camera, V3D p, int width, int height) {
  const V3D d = p - camera.eye;
  const float depth = Dot(d, camera.forward);
  const float nx = camera.xScale * Dot(d, camera.right) / depth;
  const float ny = camera.yScale * Dot(d, camera.up) / depth;
  return {static_cast<int>((nx + 1) / 2 * width), static_cast<int>((1 - ny) / 2 * height)};
}

// Fixed places on the screen: the help header lines and the top right corner, which lies
// above the figure and the horizon.
constexpr Rect kOverlay = {0, 0, 260, 60};
// The status line along the bottom of the window covers the floor there.
constexpr int kStatusLineHeight = static_cast<int>(StatusLine::kHeight) + 2;
Rect BackgroundCorner(int width) { return {width - 60, 0, width, 60}; }

// Slab test of the segment origin + t * direction, t in (tMin, tMax), against box.
bool SegmentHitsBox(V3D origin, V3D direction, const Box3& box, float tMin, float tMax) {
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z};
  const float hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i];
    float t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  return true;
}

Box3 Grown(const Box3& box, float margin) {
  return {box.min - V3D{margin, margin, margin}, box.max + V3D{margin, margin, margin}};
}

const Box3 kParts[2] = {{{-1, -1, 0}, {1, 1, 4}}, {{-0.5f, 1, 2.5f}, {0.5f, 3, 3.5f}}};

bool Blocked(V3D origin, V3D direction, float margin, float tMax) {
  for (const Box3& part : kParts) {
    if (SegmentHitsBox(origin, direction, Grown(part, margin), 1e-4f, tMax)) return true;
  }
  return false;
}

// Floor points on a grid around the figure, seen by the camera clear of the figure, sorted
// by what the light does to them: shadowed under every light given (the ray towards the
// light goes through a part's core), or lit under every one (it passes well clear of all
// parts). Points near a shadow's edge belong to neither.
struct FloorPoint {
  V3D position;
  Pixel pixel;
};
struct FloorPoints {
  std::vector<FloorPoint> shadowed, lit;
};

FloorPoints SortFloor(const Camera& camera, int width, int height, std::vector<V3D> lights) {
  FloorPoints out;
  for (float x = -8; x <= 8; x += 0.125f) {
    for (float y = -8; y <= 8; y += 0.125f) {
      const V3D p = {x, y, 0};
      if (Blocked(camera.eye, p - camera.eye, 0.2f, 1.0f)) continue;
      const Pixel pixel = ScreenOf(camera, p, width, height);
      if (pixel.x < 2 || pixel.x >= width - 2 || pixel.y < kOverlay.bottom ||
          pixel.y >= height - kStatusLineHeight) {
        continue;
      }
      bool shadowed = true;
      bool lit = true;
      for (V3D light : lights) {
        if (!Blocked(p, light, -0.2f, 1e4f)) shadowed = false;
        if (Blocked(p, light, 0.3f, 1e4f)) lit = false;
      }
      if (shadowed) out.shadowed.push_back({p, pixel});
      if (lit) out.lit.push_back({p, pixel});
    }
  }
  return out;
}

template <typename Pred>
int CountAt(const Image& image, const std::vector<FloorPoint>& points, Pred pred) {
  int n = 0;
  for (const FloorPoint& point : points) n += pred(image.At(point.pixel.x, point.pixel.y));
  return n;
}

// The floor is in the shadow grey exactly where the figure shades it from the light.
void ExpectShadowsFrom(const Image& image, const Camera& camera, std::vector<V3D> lights) {
  const FloorPoints floor = SortFloor(camera, image.width, image.height, lights);
  ASSERT_GT(floor.shadowed.size(), 20u);
  ASSERT_GT(floor.lit.size(), 200u);
  EXPECT_EQ(CountAt(image, floor.shadowed, IsShadowGrey), static_cast<int>(floor.shadowed.size()));
  EXPECT_EQ(CountAt(image, floor.lit, IsWhite), static_cast<int>(floor.lit.size()));
}

// The camera as the program frames the fixture: the first view, no update steps.
Camera FramedCamera(int width, int height) {
  Camera camera;
  camera.fov = 38.0f;
  camera.yaw = 1.57f;
  camera.aspect = static_cast<float>(width) / height;
  const float size = kFigureBox.Diagonal();
  camera.target = kFigureBox.Centre();
  camera.distance = 2 * size;
  camera.zNear = 0.01f * size;
  camera.zFar = 10 * size;
  camera.ComputeView();
  return camera;
}

// The first non-white pixel on row y walking from x in steps of dx, or, when that one is a
// multisampled edge and a black one follows within two more, the black one; null when none.
const unsigned char* FirstNonWhite(const Image& image, int y, int x, int dx) {
  for (; x >= 0 && x < image.width; x += dx) {
    if (IsWhite(image.At(x, y))) continue;
    for (int k = 0; k < 3 && x + k * dx >= 0 && x + k * dx < image.width; ++k) {
      if (IsBlack(image.At(x + k * dx, y))) return image.At(x + k * dx, y);
    }
    return image.At(x, y);
  }
  return nullptr;
}

}  // namespace

// The program's own picture: white background, black silhouettes, the shadow on the floor on
// the side away from the light, the help header in dark blue at the top left.
TEST(Scene, ScreenshotShowsTheOutlinedShadowedFigure) {
  TempFolder folder;
  const std::string figure = WriteFixture(folder);
  const std::string png = testing::TempDir() + "karvel_scene_fixture.png";
  std::remove(png.c_str());
  std::string output;
  NoFloorGridSettings noGrid;  // the floor's own pixels are sampled
  ASSERT_EQ(RunCommand(noGrid.Prefix() + KARVEL_BINARY + " --yes --frames 3 --screenshot " + png +
                           " " + figure + " 2>&1",
                       &output),
            0)
      << output;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  Image image;
  ASSERT_TRUE(ReadPng(png.c_str(), &image.width, &image.height, &image.rgb));
  const Camera camera = FramedCamera(image.width, image.height);

  EXPECT_EQ(Count(image, BackgroundCorner(image.width), IsWhite), 60 * 60);
  EXPECT_GT(Count(image, kOverlay, IsDarkBlue), 100);

  // Silhouettes: walking in from either side along a row through body and arm, the first
  // pixel that is not background belongs to a black outline.
  const int row = ScreenOf(camera, {1, 0, 3}, image.width, image.height).y;
  const unsigned char* fromLeft = FirstNonWhite(image, row, 0, 1);
  const unsigned char* fromRight = FirstNonWhite(image, row, image.width - 1, -1);
  ASSERT_NE(fromLeft, nullptr) << "nothing drawn on row " << row;
  ASSERT_NE(fromRight, nullptr);
  EXPECT_TRUE(IsBlack(fromLeft)) << int(fromLeft[0]) << "," << int(fromLeft[1]);
  EXPECT_TRUE(IsBlack(fromRight)) << int(fromRight[0]) << "," << int(fromRight[1]);

  // Before the first update step the light is (1, 2, 3); after it, the light's own angles.
  // Three frames may or may not run an update, so only what both lights agree on is checked.
  LightManager light(inputState);
  ExpectShadowsFrom(image, camera, {V3D{1, 2, 3} / Length(V3D{1, 2, 3}), light.direction});
}

// The Application in this process with the main window of the headless driver; each step is
// one update and one frame, as the loop runs them.
class SceneInProcess : public testing::Test {
 protected:
  void SetUp() override {
    inputState = InputState();
    ASSERT_TRUE(InitVideo());
    InstallMainWindowEvents(&inputState);
    ASSERT_TRUE(CreateMainWindow());
    Options options;
    options.figurePath = WriteFixture(folder);
    options.yes = true;
    options.fixedPipeline = fixedPipeline;
    app = Application::Instance();
    app->Init(options);
    ASSERT_NE(app->hierarchy->root, nullptr);
    // The floor's own pixels are sampled: the grid stays off.
    if (app->ui) app->ui->panel.floor.grid = false;
  }
  void TearDown() override {
    Application::Shutdown();
    InstallMainWindowEvents(nullptr);
    DestroyGLWindow(mainWindow);
    mainWindow = nullptr;
    ShutdownVideo();
    inputState = InputState();
  }
  void Step() {
    app->Update();
    inputState.wheel = 0;
    app->Render();
  }
  // A left click on the world point's pixel, a step for the move, the press and the release.
  void ClickAt(V3D point) {
    const Pixel pixel = ScreenOf(*app->camera, point, app->clientWidth, app->clientHeight);
    inputState.mouseX = static_cast<int16_t>(pixel.x);
    inputState.mouseY = static_cast<int16_t>(pixel.y);
    Step();
    inputState.leftDown = true;
    Step();
    inputState.leftDown = false;
    Step();
  }
  // The frame just drawn, from the back buffer; also written to name for a look.
  Image Picture(const char* name) {
    Image image;
    image.width = app->clientWidth;
    image.height = app->clientHeight;
    std::vector<unsigned char> bottomUp(3 * image.width * image.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgb.resize(bottomUp.size());
    const size_t row = 3 * image.width;
    for (int y = 0; y < image.height; ++y) {
      std::copy_n(&bottomUp[(image.height - 1 - y) * row], row, &image.rgb[y * row]);
    }
    WritePng((testing::TempDir() + name).c_str(), image.width, image.height, image.rgb.data(),
             false);
    return image;
  }

  // --yes for the whole test, put back after TearDown.
  ScopedAnswersForUser answers;
  TempFolder folder;
  Application* app = nullptr;
  bool fixedPipeline = false;  // read by SetUp
};

// The same scene drawn by the shader (false) and by the fixed passes (true).
class ScenePipelines : public SceneInProcess, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    fixedPipeline = GetParam();
    SceneInProcess::SetUp();
    ASSERT_EQ(app->UsesShader(), !fixedPipeline);
  }
};

// The node a quarter turn about z at its pivot, as a drag or a pose file would turn it.
void TurnQuarterAboutZ(Branch* node) {
  float turned[16];
  MatrixCopy(node->GetMatrix(), turned);
  for (int i = 0; i < 3; ++i) {
    const float x = turned[i];
    turned[i] = turned[4 + i];
    turned[4 + i] = -x;
  }
  node->SetWorldMatrix(turned);
}

bool SamePixels(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The light's map is drawn again only when what it shows changed; what the camera does, and
// the selection, reuse it, and the picture is the one a fresh map gives.
TEST_P(ScenePipelines, TheLightsMapIsDrawnOnlyWhenLightOrPoseChanged) {
  inputState.mouseX = 300;
  inputState.mouseY = 300;
  Step();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 1);
  ExpectShadowsFrom(Picture("karvel_scene_map_first.png"), *app->camera, {app->light->direction});

  // Orbit with the middle button, zoom with the wheel.
  inputState.middleDown = true;
  for (int x = 310; x <= 400; x += 10) {
    inputState.mouseX = static_cast<int16_t>(x);
    Step();
  }
  inputState.middleDown = false;
  inputState.wheel = 2;
  Step();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 1);
  const Image reused = Picture("karvel_scene_map_reused.png");
  app->InvalidateShadowMap();
  app->Render();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 2);
  EXPECT_TRUE(SamePixels(reused, Picture("karvel_scene_map_fresh.png")))
      << "the reused map gives another picture than a fresh one";
  ExpectShadowsFrom(reused, *app->camera, {app->light->direction});

  // A click on the arm selects it: no new map.
  ClickAt({0.5f, 2.5f, 3});
  ASSERT_NE(app->hierarchy->current, nullptr);
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 2);

  // A pose change (the arm a quarter turn about z at its pivot) and a light change each draw it.
  TurnQuarterAboutZ(app->hierarchy->current);
  Step();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 3);
  app->light->yaw += 0.5f;
  app->light->UpdateDirection();
  Step();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 4);
  Step();
  EXPECT_EQ(app->renderer->shadowMapsDrawn, 4);
}

INSTANTIATE_TEST_SUITE_P(ShaderAndFixed, ScenePipelines, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Fixed" : "Shader";
                         });

// The numbers the interactive loop compares to decide on a frame: the pointer alone leaves
// them, and each thing that shows changes them.
TEST_F(SceneInProcess, ThePictureStateChangesWithWhatShowsOnly) {
  auto state = [this] {
    std::vector<float> numbers;
    app->AppendPictureState(&numbers);
    return numbers;
  };
  auto press = [this](bool InputState::*key) {
    inputState.*key = true;
    Step();
    inputState.*key = false;
    Step();
  };
  std::vector<float> last = state();
  auto changed = [&](const char* what) {
    const std::vector<float> now = state();
    EXPECT_NE(now, last) << what << " left the picture state as it was";
    last = now;
  };
  // A frame before any update step has no outlines yet.
  inputState.mouseX = 300;
  inputState.mouseY = 300;
  Step();
  changed("the first update step (the outlines)");

  for (int x = 310; x <= 700; x += 30) {
    inputState.mouseX = static_cast<int16_t>(x);
    inputState.mouseY = static_cast<int16_t>(x / 2);
    Step();
  }
  EXPECT_EQ(state(), last) << "the pointer moving without a button changed the picture state";

  press(&InputState::f1Down);
  changed("F1 (the help page)");
  inputState.ctrlDown = true;
  Step();
  changed("CTRL held (the help text)");
  inputState.ctrlDown = false;
  Step();
  changed("CTRL released");
  inputState.middleDown = true;
  for (int x = 300; x <= 360; x += 20) {
    inputState.mouseX = static_cast<int16_t>(x);
    Step();
  }
  inputState.middleDown = false;
  changed("an orbit");
  inputState.rightDown = true;
  for (int x = 360; x <= 420; x += 20) {
    inputState.mouseX = static_cast<int16_t>(x);
    Step();
  }
  inputState.rightDown = false;
  changed("a light drag");
  const Pixel arm = ScreenOf(*app->camera, {0.5f, 2.5f, 3}, app->clientWidth, app->clientHeight);
  inputState.mouseX = static_cast<int16_t>(arm.x);
  inputState.mouseY = static_cast<int16_t>(arm.y);
  Step();
  EXPECT_EQ(state(), last) << "the pointer onto the arm changed the picture state";
  press(&InputState::leftDown);
  ASSERT_NE(app->hierarchy->current, nullptr);
  changed("a click selecting the arm");
  TurnQuarterAboutZ(app->hierarchy->current);
  Step();
  changed("a pose change");
  press(&InputState::f2Down);
  changed("F2 (collisions)");
}

TEST_F(SceneInProcess, FramesTheFigureAndSetsTheFloorUnderIt) {
  Step();
  EXPECT_FLOAT_EQ(app->camera->distance, 2 * kFigureBox.Diagonal());
  EXPECT_FLOAT_EQ(app->camera->target.z, 2.0f);
  EXPECT_FLOAT_EQ(app->renderer->floor->matrix[14], 0.0f);

  // The whole figure one unit down: the floor follows its lowest point on the next frame.
  float down[16];
  MatrixCopy(app->hierarchy->root->GetMatrix(), down);
  down[14] -= 1.0f;
  app->hierarchy->root->SetWorldMatrix(down);
  Step();
  EXPECT_FLOAT_EQ(app->renderer->floor->matrix[14], -1.0f);
}

TEST_F(SceneInProcess, DraggingTheLightMovesTheShadow) {
  inputState.mouseX = 100;
  inputState.mouseY = 300;
  Step();
  const V3D lightBefore = app->light->direction;
  const Image before = Picture("karvel_scene_light_before.png");
  {
    SCOPED_TRACE("before the drag");
    ExpectShadowsFrom(before, *app->camera, {lightBefore});
  }

  // 157 px of right drag to the right turn the light by about a quarter turn, to the -y side.
  inputState.rightDown = true;
  Step();
  for (int x = 110; x <= 257; x += 10) {
    inputState.mouseX = static_cast<int16_t>(std::min(x, 257));
    Step();
  }
  inputState.mouseX = 257;
  Step();
  inputState.rightDown = false;
  Step();
  EXPECT_NEAR(app->light->yaw, 0.7854f + 1.57f, 1e-4f);
  const V3D lightAfter = app->light->direction;
  const Image after = Picture("karvel_scene_light_after.png");
  {
    SCOPED_TRACE("after the drag");
    ExpectShadowsFrom(after, *app->camera, {lightAfter});
  }

  // Floor that was in the shadow and is lit now, and the other way round.
  const FloorPoints oldShadow = SortFloor(*app->camera, after.width, after.height, {lightBefore});
  const FloorPoints newShadow = SortFloor(*app->camera, after.width, after.height, {lightAfter});
  int cleared = 0;
  for (const FloorPoint& point : oldShadow.shadowed) {
    for (const FloorPoint& lit : newShadow.lit) {
      if (lit.pixel.x == point.pixel.x && lit.pixel.y == point.pixel.y) {
        EXPECT_TRUE(IsShadowGrey(before.At(point.pixel.x, point.pixel.y)));
        EXPECT_TRUE(IsWhite(after.At(point.pixel.x, point.pixel.y)));
        ++cleared;
      }
    }
  }
  EXPECT_GT(cleared, 20);
}

TEST_F(SceneInProcess, AClickedPartIsOutlinedRed) {
  Step();
  const Image before = Picture("karvel_scene_unselected.png");
  EXPECT_EQ(Count(before, {0, 0, before.width, before.height}, IsRed), 0);

  // The arm's middle, away from the body.
  ClickAt({0.5f, 2.5f, 3});
  ASSERT_NE(app->hierarchy->current, nullptr);
  EXPECT_NE(app->hierarchy->current, app->hierarchy->root);
  const Image after = Picture("karvel_scene_selected.png");
  const Pixel armTop = ScreenOf(*app->camera, {0.5f, 2.5f, 3.5f}, after.width, after.height);
  const Pixel bodyTop = ScreenOf(*app->camera, {1, 0, 4}, after.width, after.height);
  EXPECT_GT(Count(after, {armTop.x - 20, armTop.y - 6, armTop.x + 20, armTop.y + 6}, IsRed), 40);
  // The body stays black.
  EXPECT_EQ(Count(after, {bodyTop.x - 20, bodyTop.y - 6, bodyTop.x + 20, bodyTop.y + 6}, IsRed),
            0);
}

TEST_F(SceneInProcess, F1CyclesTheOverlayAwayOnPage0) {
  const Rect overlay = kOverlay;
  const int pages[] = {2, 3, 4, 0, 1};
  Step();
  EXPECT_GT(Count(Picture("karvel_scene_page1.png"), overlay, IsDarkBlue), 100);
  for (int page : pages) {
    SCOPED_TRACE(page);
    inputState.f1Down = true;
    Step();
    inputState.f1Down = false;
    Step();
    ASSERT_EQ(app->help->page, page);
    const int blue = Count(Picture("karvel_scene_page.png"), overlay, IsDarkBlue);
    if (page == 0) {
      EXPECT_EQ(blue, 0);
    } else {
      EXPECT_GT(blue, 100);
    }
  }
}

// A driver without depth textures leaves the shadow without a texture: the scene is then
// drawn lit all over, outlines and overlay as ever.
TEST_F(SceneInProcess, WithoutADepthTextureEverythingIsLit) {
  delete app->renderer->shadow;
  app->renderer->shadow = new Shadow;  // no CreateTexture: texture 0, as after the missing extensions
  app->renderer->shadow->SetLight({1, 2, 3});
  Step();
  const Image image = Picture("karvel_scene_no_shadows.png");
  EXPECT_EQ(Count(image, {0, kOverlay.bottom, image.width, image.height}, IsShadowGrey), 0);
  EXPECT_GT(Count(image, {0, kOverlay.bottom, image.width, image.height}, IsBlack), 500);
  EXPECT_GT(Count(image, kOverlay, IsDarkBlue), 100);
  const FloorPoints floor =
      SortFloor(*app->camera, image.width, image.height, {app->light->direction});
  EXPECT_EQ(CountAt(image, floor.shadowed, IsWhite), static_cast<int>(floor.shadowed.size()));
}
