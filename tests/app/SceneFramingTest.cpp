// Framing the figure at start-up: the camera's target, distance and clipping planes and the
// end marker's size from the figure's box, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Application.h"
#include "figure/Leaf.h"
#include "figure/Branch.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/ScopedSettings.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"

TEST(Application, FrameFigureSizesTheViewToTheFiguresBox) {
  struct Row {
    const char* name;
    Box3 part;       // one box part; an empty box writes a figure without parts
    float size;      // the box's diagonal
  };
  const Row rows[] = {
      {"diagonal 2", {{0, 0, 0}, {1, 1, std::sqrt(2.0f)}}, 2.0f},
      {"off centre", {{3, -2, 1}, {5, 2, 5}}, 6.0f},
      // Framed as a figure of unit size at the origin, not from the empty box's 10^9 units.
      {"no parts", Box3(), 1.0f},
  };
  ScopedAnswersForUser answers;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const bool empty = row.part.min.x > row.part.max.x;
    ObjBuilder obj;
    obj.Box("part", row.part.min, row.part.max);
    folder.Write("part.obj", obj.text);
    const std::string path = folder.Write(
        "figure.xml", empty ? "<root source=\"part.obj\"/>"
                            : "<root source=\"part.obj\"><model name=\"part\"/></root>");
    Application* app = Application::Instance();
    app->aspect = 4.0f / 3.0f;
    app->camera = new Camera;
    app->camera->fov = 38.0f;
    app->camera->yaw = 1.57f;
    app->camera->aspect = app->aspect;
    app->hierarchy = new LoggedFigure(path.c_str());
    app->FrameFigure();

    const Camera& camera = *app->camera;
    const V3D centre = empty ? kZero : row.part.Centre();
    ExpectNear(camera.target, centre, 1e-5f);
    EXPECT_NEAR(camera.distance, 2 * row.size, 2e-6f * row.size);
    EXPECT_NEAR(camera.zNear, 0.01f * row.size, 2e-6f * row.size);
    EXPECT_NEAR(camera.zFar, 10 * row.size, 2e-6f * row.size);
    EXPECT_NEAR(camera.minDistance, 0.01f * row.size, 2e-6f * row.size);
    EXPECT_NEAR(camera.maxDistance, 100 * row.size, 2e-6f * row.size);
    // The view fields are there before any frame: yaw 1.57 puts the eye on the +x side.
    EXPECT_NEAR(camera.yScale, 1.0f / std::tan(19.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_NEAR(camera.xScale, camera.yScale * 0.75f, 1e-5f);
    ExpectNear(camera.forward, {-1, 0, 0}, 1e-3f);
    EXPECT_NEAR(camera.eye.x - centre.x, 2 * row.size, 2e-3f * row.size);

    ASSERT_NE(endMarker, nullptr);
    Box3 marker;
    endMarker->mesh->CalcBox(marker, true);
    EXPECT_NEAR(marker.max.z, 0.01f * row.size, 1e-4f * row.size);
    EXPECT_NEAR(marker.min.z, -0.01f * row.size, 1e-4f * row.size);
    Application::Shutdown();
    EXPECT_EQ(endMarker, nullptr);
  }
}

// F with the left hand selected: the camera looks at the hand (and its fingers) from near
// enough that the hand fills most of the picture; Home goes back to the whole figure.
TEST(Application, FrameSelectionLooksAtTheSelectedHand) {
  ScopedAnswersForUser answers;
  Application* app = Application::Instance();
  app->aspect = 4.0f / 3.0f;
  app->camera = new Camera;
  app->camera->fov = 38.0f;
  app->camera->yaw = 1.5707964f;
  app->camera->aspect = app->aspect;
  app->hierarchy = new LoggedFigure(
      (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  app->FrameFigure();
  const float figureDistance = app->camera->distance;
  Branch* hand = FindNodeByName(app->hierarchy->tool.Nodes(), "wrist_ball_l");
  ASSERT_NE(hand, nullptr);
  app->hierarchy->SetSelection(hand);
  Box3 box;
  hand->GetCurrentBox(&box);
  app->FrameSelection();
  const Camera& camera = *app->camera;
  ExpectNear(camera.target, box.Centre(), 1e-4f);
  EXPECT_LT(camera.distance, 0.3f * figureDistance);
  EXPECT_TRUE(camera.Sees(box));
  float top = -1e30f, bottom = 1e30f;
  for (int i = 0; i < 8; ++i) {
    const V3D corner = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                        i & 4 ? box.max.z : box.min.z};
    const V3D d = corner - camera.eye;
    const float y = Dot(d, camera.up) * camera.yScale / Dot(d, camera.forward);
    top = std::max(top, y);
    bottom = std::min(bottom, y);
  }
  EXPECT_GE((top - bottom) / 2, 0.6f);
  EXPECT_LE((top - bottom) / 2, 0.9f);
  app->hierarchy->SetSelection(nullptr);
  app->FrameSelection();  // nothing selected: the whole figure, as Home
  EXPECT_FLOAT_EQ(app->camera->distance, figureDistance);
  Application::Shutdown();
}

// After a pose is read the view stays as it is while the whole figure is in the picture, and
// frames the figure again when some of it would be outside.
TEST(Application, KeepFigureInViewReframesOnlyAFigureLeavingThePicture) {
  ScopedAnswersForUser answers;
  Application* app = Application::Instance();
  app->aspect = 4.0f / 3.0f;
  app->camera = new Camera;
  app->camera->fov = 38.0f;
  app->camera->yaw = 1.5707964f;
  app->camera->aspect = app->aspect;
  app->hierarchy = new LoggedFigure(
      (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
  app->FrameFigure();
  Camera& camera = *app->camera;
  const V3D framed = camera.target;
  struct Row {
    const char* name;
    V3D pan;          // the target moved by the user before the pose is read
    bool reframed;
  };
  const Row rows[] = {{"a little to the side", {0, 1, 0}, false},
                      {"the feet below the picture", {0, 0, 6}, true},
                      {"far to the side", {0, 30, 0}, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    camera.target = framed + row.pan;
    app->KeepFigureInView();
    ExpectNear(camera.target, row.reframed ? framed : framed + row.pan, 1e-4f);
  }
  Application::Shutdown();
}
