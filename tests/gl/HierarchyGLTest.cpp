// XMLHierarchy::Draw in a small headless window: grey meshes, black outlines (red for the
// selection), and the GL state it leaves for the passes after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/Video.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/ScopedSettings.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"

namespace {
constexpr int kSize = 96;

// The three ranges do not overlap, so a pixel raises at most one count; white background and
// blended edge pixels outside them raise none.
struct Counts {
  int grey = 0, black = 0, red = 0;
};

Counts CountPixels() {
  std::vector<unsigned char> rgb(3 * kSize * kSize);
  // Rows must be unpadded to fit the buffer. At 3 * 96 = 288 bytes a row is already a multiple of
  // 4, but another kSize might not be.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  Counts counts;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
    if (r < 40 && g < 40 && b < 40) ++counts.black;
    // An outline of (0.9, 0.1, 0.1) reads back as about (230, 26, 26), inside this range.
    if (r > 200 && g < 60 && b < 60) ++counts.red;
    // Draw's 0.5f gives about 127 in each channel, the middle of this range.
    if (r > 110 && r < 145 && g > 110 && g < 145 && b > 110 && b < 145) ++counts.grey;
  }
  return counts;
}

TEST(HierarchyGL, DrawsGreyMeshesAndOutlines) {
  ASSERT_TRUE(InitVideo());
  GLWindow* window = CreateGLWindow("hierarchy test", 0, 0, kSize, kSize, 0);
  ASSERT_NE(window, nullptr) << PlatformError();
  ASSERT_TRUE(CreateGLContext(window)) << PlatformError();
  {
    // This inner block ends before DestroyGLWindow, so the figure is destroyed while its GL
    // context still exists.
    TempFolder folder;
    ObjBuilder obj;
    obj.Box("a", {0, 0, 0}, {2, 2, 2});
    folder.Write("parts.obj", obj.text);
    std::string path = folder.Write("figure.xml", "<root source=\"parts.obj\"><model name=\"a\"/></root>");
    // With a context current the loading window would open and wait for OK.
    ScopedProgressAnswer noLoadingWindow(true);
    testing::internal::CaptureStdout();
    LoggedFigure figure(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_NE(figure.root, nullptr);

    Camera camera;
    camera.fov = 38;
    camera.aspect = 1;
    camera.yaw = 0.6f;
    camera.pitch = 0.5f;
    camera.target = {1, 1, 1};
    camera.distance = 12;
    camera.zNear = 0.1f;
    camera.zFar = 100;
    glViewport(0, 0, kSize, kSize);
    glClearColor(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_COLOR_MATERIAL);

    for (bool selected : {false, true}) {
      SCOPED_TRACE(selected ? "selected" : "not selected");
      figure.SetSelection(selected ? figure.root : nullptr);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      camera.Apply();
      // Which outline lines are visible depends on the eye, so Update has to run before Draw.
      figure.root->Update(camera.eye, camera.forward, camera.zNear);
      figure.Draw(0.5f);
      Counts counts = CountPixels();
      EXPECT_GT(counts.grey, 200);
      if (selected) {
        EXPECT_GT(counts.red, 50);
      } else {
        EXPECT_GT(counts.black, 50);
        // The unselected pass also proves that no red appears without a selection.
        EXPECT_EQ(counts.red, 0);
      }
      GLfloat width = 0;
      glGetFloatv(GL_LINE_WIDTH, &width);
      // 1 is OpenGL's default width; a wider outline setting left behind would thicken later
      // passes' lines.
      EXPECT_EQ(width, 1.0f);
      GLfloat modelView[16];
      glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
      // The diagonal of a 4 x 4 matrix sits at indices 0, 5, 10 and 15, so this expects the
      // identity.
      for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
  }
  DestroyGLWindow(window);
  ShutdownVideo();
}
}  // namespace
