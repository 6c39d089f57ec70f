// The figure tree drawn headless: outline colours of the selection marks, the single line
// draw and its client array state, and the parts drawn under their own matrices.
#include <gtest/gtest.h>

#include <vector>

#include "support/FigureMeshes.h"
#include "support/ReferenceOutline.h"
#include "figure/Model.h"
#include "figure/OutlineRender.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/Video.h"

namespace {

constexpr int kSize = 64;

// A hidden-size window whose context looks at the square -2..2 of the plane z = 0.
class FigureGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitVideo());
    window = CreateGLWindow("figure test", 0, 0, kSize, kSize, 0);
    ASSERT_NE(window, nullptr) << PlatformError();
    ASSERT_TRUE(CreateGLContext(window)) << PlatformError();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLineWidth(4);
  }
  void TearDown() override {
    DestroyEndMarker();
    DestroyGLWindow(window);
    ShutdownVideo();
  }
  void ClearWhite() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The pixel at figure coordinates (x, y).
  std::vector<int> PixelAt(float x, float y) {
    unsigned char rgba[4];
    int px = static_cast<int>((x + 2) / 4 * kSize), py = static_cast<int>((y + 2) / 4 * kSize);
    glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  GLWindow* window = nullptr;
};

void ExpectColour(const std::vector<int>& actual, float r, float g, float b) {
  EXPECT_NEAR(actual[0], r * 255, 3);
  EXPECT_NEAR(actual[1], g * 255, 3);
  EXPECT_NEAR(actual[2], b * 255, 3);
}

// A flat square part from (-1,-1) to (1,1): its four border lines are always drawn.
Model* SquarePart() {
  Vertex c[4] = {Vertex({-1, -1, 0}, kAxisZ), Vertex({1, -1, 0}, kAxisZ), Vertex({-1, 1, 0}, kAxisZ),
                 Vertex({1, 1, 0}, kAxisZ)};
  Model* model = new Model();
  model->Set("square", MakeMesh({{c[0], c[1], c[2]}, {c[2], c[1], c[3]}}));
  model->Setup(nullptr);
  model->Update({0, 0, 10}, -kAxisZ, 0.1f);
  return model;
}

}  // namespace

TEST_F(FigureGL, OutlineColoursFollowSelectionAndHighlight) {
  Model* part = SquarePart();
  struct Case {
    const char* name;
    bool selected, highlighted;
    float r, g, b;  // the drawn colour
  };
  const Case cases[] = {
      {"neither: current colour", false, false, 0.0f, 0.0f, 1.0f},
      {"selected: red", true, false, 0.9f, 0.1f, 0.1f},
      {"highlighted: cyan", false, true, 0.1f, 0.7f, 0.7f},
      {"both: cyan", true, true, 0.1f, 0.7f, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWhite();
    glColor3f(0, 0, 1);
    part->selected = c.selected;
    part->highlighted = c.highlighted;
    glLoadIdentity();
    part->DrawOutline();
    ExpectColour(PixelAt(-1, 0), c.r, c.g, c.b);
    ExpectColour(PixelAt(0, 0), 1, 1, 1);  // inside: no line
    float current[4];
    glGetFloatv(GL_CURRENT_COLOR, current);
    if (c.selected || c.highlighted) {
      EXPECT_EQ(current[0] + current[1] + current[2], 0.0f);  // put back to black
    } else {
      EXPECT_EQ(current[2], 1.0f);
    }
  }
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  delete part;
}

TEST_F(FigureGL, NoVisibleLineDrawsNothing) {
  // A ridge seen from above its crest: both faces look at the eye.
  ReferenceOutline built;
  built.AddEdge({-1, 0, 0}, {1, 0, 0}, kAxisZ, kAxisZ, Normalize({0, -1, 1}));
  built.AddEdge({1, 0, 0}, {-1, 0, 0}, kAxisZ, kAxisZ, Normalize({0, 1, 1}));
  OutlineRender& ridge = built.Finished();
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ridge.Update(identity, {0, 0, 10}, -kAxisZ, 0.1f);
  ClearWhite();
  glColor3f(0, 0, 0);
  glDisableClientState(GL_VERTEX_ARRAY);
  ridge.Draw();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));  // returned before touching any state
  ExpectColour(PixelAt(0, 0), 1, 1, 1);
  // From the side the ridge is on the silhouette and one line is drawn.
  ridge.Update(identity, {0, 10, 0.5f}, -kAxisY, 0.1f);
  ridge.Draw();
  ExpectColour(PixelAt(0, 0), 0, 0, 0);
}

TEST_F(FigureGL, TreeDrawsPartsAndMarkerWhereTheyAre) {
  // root square at the centre ── child square moved right; the child carries the marker
  Vertex c[4] = {Vertex({-0.5f, -0.5f, 0}, kAxisZ), Vertex({0.5f, -0.5f, 0}, kAxisZ),
                 Vertex({-0.5f, 0.5f, 0}, kAxisZ), Vertex({0.5f, 0.5f, 0}, kAxisZ)};
  Model* root = new Model();
  root->Set("root", MakeMesh({{c[0], c[1], c[2]}, {c[2], c[1], c[3]}}));
  Model* child = new Model();
  for (Vertex& v : c) v.position.x += 1.2f;
  child->Set("child", MakeMesh({{c[0], c[1], c[2]}, {c[2], c[1], c[3]}}));
  child->parent = root;
  root->Children().Add(child);
  root->Setup(nullptr);
  CreateEndMarker(0.2f);
  child->direction = {1, 0, 0};  // the end point lies left of the child's pivot
  child->length = 1.2f;
  child->Select(true);
  root->Update({0, 0, 10}, -kAxisZ, 0.1f);

  ClearWhite();
  glColor3f(0.5f, 0.5f, 0.5f);
  root->DrawModel();
  ExpectColour(PixelAt(0.1f, 0.1f), 0.5f, 0.5f, 0.5f);
  ExpectColour(PixelAt(1.3f, 0.1f), 0.5f, 0.5f, 0.5f);
  ExpectColour(PixelAt(-1.5f, 1.5f), 1, 1, 1);

  ClearWhite();
  glLoadIdentity();
  glColor3f(0, 0, 0);
  root->DrawOutline();
  ExpectColour(PixelAt(-0.5f, 0.2f), 0, 0, 0);      // root's border, black
  ExpectColour(PixelAt(1.7f, 0.2f), 0.9f, 0.1f, 0.1f);  // the selected child's, red
  // The cyan marker sphere's silhouette around the end point at (0, 0).
  ExpectColour(PixelAt(0, 0.2f), 0.1f, 0.7f, 0.7f);
  delete root;
}
