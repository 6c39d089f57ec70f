// The scoped GL state on the headless driver: what a scope records comes back exactly, what it
// was not asked for stays as the pass left it; the depth pass and the export target give back
// the framebuffer that was bound, not the window's.
#include <gtest/gtest.h>

#include <vector>

#include "export/ExportFramebuffer.h"
#include "light/Shadow.h"
#include "platform/GL.h"
#include "platform/GlStateScope.h"
#include "support/GLTestWindow.h"
#include "view/Box3.h"

namespace {
// The state the tests change, read back.
struct Seen {
  GLint draw = 0, read = 0;
  GLint viewport[4] = {0, 0, 0, 0};
  GLfloat clear[4] = {0, 0, 0, 0};
  bool blend = false, texture = false;
  GLint matrixMode = 0;
  GLfloat projection[16];

  static Seen Now() {
    Seen s;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.read);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
    s.blend = glIsEnabled(GL_BLEND);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
    return s;
  }
  bool SameFramebuffers(const Seen& o) const { return draw == o.draw && read == o.read; }
  bool SameViewport(const Seen& o) const {
    return std::equal(viewport, viewport + 4, o.viewport);
  }
  bool SameClear(const Seen& o) const { return std::equal(clear, clear + 4, o.clear); }
  bool SameEnables(const Seen& o) const { return blend == o.blend && texture == o.texture; }
  bool SameMatrices(const Seen& o) const {
    return matrixMode == o.matrixMode && std::equal(projection, projection + 16, o.projection);
  }
};

class GlStateScopeTest : public GLTestWindow<64, 48> {
 protected:
  // A state unlike the one the pass sets: a target bound, odd viewport, blending off,
  // texturing on, the model-view matrix current, a projection that is not the identity.
  void SetUp() override {
    ASSERT_TRUE(bound.Create(32, 16, 0));
    SetState();
  }
  void SetState() {
    glBindFramebuffer(GL_FRAMEBUFFER, bound.Id());
    glViewport(1, 2, 30, 13);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 3, -4, 5, -6, 7);
    glMatrixMode(GL_MODELVIEW);
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_TEXTURE_2D);
  }
  // What a pass might do to every part.
  static void ChangeEverything(unsigned int other) {
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
  }
  ExportFramebuffer bound;
};
}  // namespace

TEST_F(GlStateScopeTest, PutsBackWhatItRecordedAndOnlyThat) {
  ExportFramebuffer other;
  ASSERT_TRUE(other.Create(8, 8, 0));
  struct Row {
    const char* name;
    unsigned parts;
  };
  const Row rows[] = {
      {"everything", kGlFramebuffer | kGlViewport | kGlClearColour | kGlEnables | kGlMatrices},
      {"framebuffers", kGlFramebuffer},
      {"viewport", kGlViewport},
      {"clear colour", kGlClearColour},
      {"enables", kGlEnables},
      {"matrices", kGlMatrices},
      {"nothing", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetState();
    const Seen before = Seen::Now();
    {
      GlStateScope scope(row.parts);
      ChangeEverything(other.Id());
    }
    const Seen after = Seen::Now();
    // What the pass leaves without a scope.
    SetState();
    ChangeEverything(other.Id());
    const Seen changed = Seen::Now();
    const Seen& wantFramebuffers = (row.parts & kGlFramebuffer) ? before : changed;
    EXPECT_TRUE(after.SameFramebuffers(wantFramebuffers));
    EXPECT_TRUE(after.SameViewport((row.parts & kGlViewport) ? before : changed));
    EXPECT_TRUE(after.SameClear((row.parts & kGlClearColour) ? before : changed));
    EXPECT_TRUE(after.SameEnables((row.parts & kGlEnables) ? before : changed));
    EXPECT_TRUE(after.SameMatrices((row.parts & kGlMatrices) ? before : changed));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// A pass begun in one call and ended in another: Restore puts the state back once, a second
// Restore and the scope's end change nothing more.
TEST_F(GlStateScopeTest, RecordAndRestoreSpanTwoCalls) {
  const Seen before = Seen::Now();
  GlStateScope scope;
  scope.Record(kGlFramebuffer | kGlEnables);
  ChangeEverything(0);
  scope.Restore();
  const Seen restored = Seen::Now();
  EXPECT_TRUE(restored.SameFramebuffers(before));
  EXPECT_TRUE(restored.SameEnables(before));
  glEnable(GL_BLEND);
  scope.Restore();
  EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "restored once only";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The light's depth pass draws into its own target and then binds back the framebuffer that
// was bound before it (an export's target), not the window's.
TEST_F(GlStateScopeTest, TheDepthPassBindsBackTheBoundFramebuffer) {
  Shadow shadow;
  shadow.CreateTexture();
  if (!shadow.RendersOffscreen()) GTEST_SKIP() << "no framebuffer objects for the depth pass";
  shadow.SetLight({1, 2, 3});
  Box3 box;
  box.Grow({-1, -1, 0});
  box.Grow({1, 1, 2});
  shadow.BeginDepthPass(box);
  GLint during = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &during);
  EXPECT_NE(during, static_cast<GLint>(bound.Id()));
  shadow.CopyDepth(32, 16);
  const Seen after = Seen::Now();
  EXPECT_EQ(after.draw, static_cast<GLint>(bound.Id()));
  EXPECT_EQ(after.read, static_cast<GLint>(bound.Id()));
  EXPECT_EQ(after.viewport[2], 32);
  EXPECT_EQ(after.viewport[3], 16);
}

// Reading an export target back leaves the bindings as they were.
TEST_F(GlStateScopeTest, ReadingAnExportTargetKeepsTheBindings) {
  ExportFramebuffer multisampled;
  ASSERT_TRUE(multisampled.Create(8, 8, 4) || multisampled.Create(8, 8, 0));
  const Seen before = Seen::Now();
  std::vector<uint8_t> rgb;
  multisampled.ReadRgb(&rgb);
  std::vector<float> depth;
  bound.ReadDepth(&depth);
  EXPECT_TRUE(Seen::Now().SameFramebuffers(before));
  EXPECT_EQ(rgb.size(), 8u * 8u * 3u);
}
