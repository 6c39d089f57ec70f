// The cost of one frame and of its parts: the depth pass, the shadowed and the lit figure
// passes, and the update step (pose and outline update), for the bundled mannequin and the
// benchmark figures S and M, in the real main window (headless driver when there is no
// display). Each measured piece ends with glFinish, so the GL work is inside the time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "app/Application.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "light/Shadow.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "platform/MainWindowEvents.h"
#include "platform/Video.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/HelpManager.h"

namespace {
// kUpdate: a step at rest (outlines are kept while the eye and the pose stay); kUpdateOrbiting:
// a step with the camera moved since the last one, so every part's outline is picked again.
// kMeshes and kOutlines: the two halves of one figure pass with the lit pass's state.
enum Piece { kFrame, kDepthPass, kShadowedPass, kLitPass, kUpdate, kUpdateOrbiting, kMeshes,
             kOutlines };
const char* const kFigureNames[] = {"mannequin", "S", "M"};

std::string FigurePath(int figure) {
  if (figure == 0) return std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
  const char* folder = std::getenv("KARVEL_BENCH_DIR");
  const BenchSize& size = BenchSizes()[figure - 1];
  std::string obj = EnsureBenchFigure(folder ? folder : KARVEL_BENCH_DATA, size);
  if (obj.empty()) return "";
  return obj.substr(0, obj.size() - 4) + ".xml";
}

// The main window once per process, and the scene of one figure at a time.
class Scene {
 public:
  static Scene& Get() {
    static Scene scene;
    return scene;
  }
  bool Load(int figure) {
    if (!window) return false;
    if (figure == loaded) return true;
    const std::string path = FigurePath(figure);
    if (path.empty()) return false;
    if (loaded >= 0) {
      Application::Shutdown();
      Application* app = Application::Instance();
      app->clientWidth = width;
      app->clientHeight = height;
      app->aspect = static_cast<float>(width) / height;
    }
    Options options;
    options.figurePath = path;
    options.yes = true;
    {
      // The loading log goes to standard output in this mode; it is not part of the report.
      SilencedStdout silenced;
      Application::Instance()->Init(options);
    }
    loaded = figure;
    return Application::Instance()->hierarchy->root != nullptr;
  }

  int width = 0, height = 0;

 private:
  Scene() {
    // Without a display the headless driver stands in, as in the GL tests.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetErrorBoxAutoAnswer(true);
    ProgressLogDialog::SetAnswerForUser(true);
    if (!InitVideo()) return;
    InstallMainWindowEvents(&inputState);
    window = CreateMainWindow();
    width = Application::Instance()->clientWidth;
    height = Application::Instance()->clientHeight;
  }
  bool window = false;
  int loaded = -1;
};

long Triangles(Branch* node) {
  struct Count : Branch::LeafFunc {
    long triangles = 0;
    void operator()(Leaf& leaf) override { if (leaf.mesh) triangles += leaf.mesh->triangleCount; }
  } count;
  if (node) node->ForEachLeaf(count);
  return count.triangles;
}

void BM_Scene(benchmark::State& state) {
  const int figure = static_cast<int>(state.range(0));
  const Piece piece = static_cast<Piece>(state.range(1));
  Scene& scene = Scene::Get();
  if (!scene.Load(figure)) {
    state.SkipWithError("no window or no figure");
    return;
  }
  Application* app = Application::Instance();
  // One whole frame first, so that the pieces run on the state a frame leaves.
  app->Update();
  app->Render();
  glFinish();
  Box3 box;
  app->hierarchy->GetCurrentBox(&box);
  // The figure passes draw with the camera's projection and the shadow comparison set up,
  // as in a frame; the overlay left its own projection behind.
  app->renderer->shadow->BeginDepthPass(box);
  app->hierarchy->Draw(1.0f);
  app->renderer->shadow->CopyDepth(app->clientWidth, app->clientHeight);
  app->renderer->shadow->BeginShadowedPass();
  app->camera->Apply();
  for (auto _ : state) {
    switch (piece) {
      case kFrame: app->Render(); break;
      case kDepthPass:
        app->renderer->shadow->BeginDepthPass(box);
        app->hierarchy->Draw(1.0f);
        app->renderer->shadow->CopyDepth(app->clientWidth, app->clientHeight);
        break;
      case kShadowedPass:
        glDisable(GL_TEXTURE_2D);
        app->hierarchy->Draw(app->light->intensity);
        app->renderer->floor->Draw();
        break;
      case kLitPass:
        if (app->renderer->shadow->texture != 0) glEnable(GL_TEXTURE_2D);
        app->hierarchy->Draw(1.0f);
        app->renderer->floor->Draw();
        break;
      case kMeshes:
        if (app->renderer->shadow->texture != 0) glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        app->hierarchy->root->DrawModel();
        break;
      case kOutlines:
        if (app->renderer->shadow->texture != 0) glEnable(GL_TEXTURE_2D);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(0.0f, 0.0f, 0.0f);
        glLineWidth(4.0f);
        app->hierarchy->root->DrawOutline();
        glLineWidth(1.0f);
        break;
      case kUpdate: app->Update(); break;
      case kUpdateOrbiting:
        app->camera->yaw += 0.001f;
        app->camera->ComputeView();
        app->Update();
        break;
    }
    glFinish();
    if (piece == kDepthPass) {
      // The passes after it expect the camera's projection and the comparison set up.
      state.PauseTiming();
      app->renderer->shadow->BeginShadowedPass();
      app->camera->Apply();
      state.ResumeTiming();
    }
  }
  state.SetLabel(std::string(kFigureNames[figure]) + " " + std::to_string(app->clientWidth) +
                 "x" + std::to_string(app->clientHeight));
  state.counters["triangles"] = static_cast<double>(Triangles(app->hierarchy->root));
}
BENCHMARK(BM_Scene)
    ->ArgsProduct({{0, 1, 2}, {kFrame, kDepthPass, kShadowedPass, kLitPass, kUpdate, kUpdateOrbiting, kMeshes, kOutlines}})
    ->ArgNames({"figure", "piece"})
    ->Unit(benchmark::kMillisecond);
}  // namespace
