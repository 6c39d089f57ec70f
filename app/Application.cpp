// The Application instance, its mouse conversions and the scene's lifecycle: what Init builds,
// the order of each update step, of each frame and what Shutdown releases.
#include "app/Application.h"

#include <cmath>
#include <cstdio>

#include "app/BundledData.h"
#include "app/Options.h"
#include "app/PictureState.h"
#include "app/WindowUi.h"
#include "figure/Branch.h"
#include "figure/Model.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "light/Shadow.h"
#include "platform/GL.h"
#include "platform/Png.h"
#include "posing/Posing.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"
#include "view/Camera.h"
#include "view/HelpManager.h"
#include "view/ReferenceImage.h"
#include "view/ViewPresets.h"

namespace {
Application* instance = nullptr;  // owned; deleted by Shutdown

// The figure's current box; empty when the figure has no parts.
Box3 CurrentBox(XMLHierarchy* hierarchy) {
  Box3 box;
  if (hierarchy) hierarchy->GetCurrentBox(&box);
  return box;
}
}  // namespace

Application* Application::Instance() {
  if (!instance) instance = new Application(inputState);
  return instance;
}

Application::Application(InputState& input) : input(input) {}

void Application::Init(const Options& options) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_COLOR_MATERIAL);

  camera = new Camera;
  camera->fov = 38.0f;
  camera->yaw = 1.57f;
  camera->aspect = aspect;

  renderer = new SceneRenderer;
  renderer->Create(options.fixedPipeline);

  reference = new ReferenceImage;
  light = new LightManager(input);
  help = new HelpManager;
  // Before the figure: loading errors already show in the window. Scripted runs leave the
  // user's settings alone.
  ui = new WindowUi(this, options.yes || !options.play.empty());

  OpenFigure(options.figurePath);
  ui->Started(options.referencePath);
  // Framed at rest, so that every pose of a figure is seen from the same first view.
  if (!options.posePath.empty()) {
    startPoseFailed = !hierarchy->LoadPose(options.posePath);
    startPosePath = options.posePath;
  }

  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void Application::OpenFigure(const std::string& path) {
  if (hierarchy) {
    // The end marker may hang below a node of the old tree, and is sized to its figure.
    hierarchy->SetSelection(nullptr);
    delete hierarchy;
    hierarchy = nullptr;
    DestroyEndMarker();
  }
  ProgressLogDialog loading;  // closed again once the figure is read
  hierarchy = new XMLHierarchy(path.c_str(), loading);
  hierarchy->tool.SetBundledFolder(BundledDataFolder());
  figurePath = path;
  startPosePath.clear();
  hierarchy->SetView(camera, clientWidth, clientHeight);
  seenPoseLoads = 0;
  FrameFigure();
  InvalidateShadowMap();
  ui->FigureOpened(path);
}

void Application::FrameFigure() {
  const float size = FrameView();
  CreateEndMarker(0.01f * size);
}

float Application::FrameView() {
  const Box3 box = CurrentBox(hierarchy);
  // A figure without parts (or of no size) is framed as one of unit size: its empty box
  // would put the camera some 10^9 units away.
  const bool empty = box.min.x > box.max.x;
  float size = empty ? 1.0f : box.Diagonal();
  if (!(size > 0.0f) || !std::isfinite(size)) size = 1.0f;
  // Also the view fields, so that an update step before the first frame has its scales.
  if (empty) {
    camera->Frame(kZero, size);
  } else {
    camera->FrameBox(box, size);
  }
  return size;
}

void Application::FrameSelection() {
  Branch* selection = hierarchy ? hierarchy->current : nullptr;
  Box3 part;
  if (selection) {
    // The end marker hangs below the selection, past its end: it is not what is looked at.
    const bool marker = selection->hasEndMarker;
    selection->hasEndMarker = false;
    selection->GetCurrentBox(&part);
    selection->hasEndMarker = marker;
  }
  if (part.min.x > part.max.x) {
    FrameView();
    return;
  }
  const Box3 box = CurrentBox(hierarchy);
  float size = box.Diagonal();
  if (!(size > 0.0f) || !std::isfinite(size)) size = 1.0f;
  camera->FramePart(part, size);
}

void Application::SetOrbitPivot() {
  camera->hasOrbitPivot = false;
  Branch* selection = hierarchy ? hierarchy->current : nullptr;
  // Only while orbiting: the box walks the selection's vertices.
  if (!camera->orbitAboutSelection || !selection || !input.middleDown || input.ctrlDown) return;
  Box3 part;
  selection->GetCurrentBox(&part);
  if (part.min.x > part.max.x) return;
  camera->orbitPivot = part.Centre();
  camera->hasOrbitPivot = true;
}

void Application::KeepFigureInView() {
  const Box3 box = CurrentBox(hierarchy);
  camera->ComputeView();
  if (!camera->Sees(box)) FrameView();
}

void Application::Resize(int width, int height) {
  clientWidth = width;
  clientHeight = height;
  aspect = static_cast<float>(width) / static_cast<float>(height);
  if (!camera) return;
  camera->aspect = aspect;
  camera->ComputeView();
  if (hierarchy) hierarchy->SetView(camera, width, height);
}

bool Application::Update() {
  SetOrbitPivot();
  camera->Update(input, clientWidth, clientHeight);
  HandleViewKeys();
  help->Update(input);
  // The eye and forward of the last drawn frame: picking matches the picture.
  outlineEye = camera->OutlineEye();
  outlineForward = camera->forward;
  hierarchy->Update(input, outlineEye, outlineForward, camera->zNear);
  // A pose read in the last step (a drop, a named pose) or this one (CTRL+L) stands now.
  if (hierarchy->tool.poseLoads != seenPoseLoads) {
    seenPoseLoads = hierarchy->tool.poseLoads;
    KeepFigureInView();
  }
  light->Update(input);
  renderer->shadow->SetLight(light->direction);
  ui->Step(input);
  return true;
}

void Application::HandleViewKeys() {
  if (frontKey.Pressed(input.key1Down)) ApplyViewPreset(*camera, ViewPreset::kFront);
  if (rightKey.Pressed(input.key3Down)) ApplyViewPreset(*camera, ViewPreset::kRight);
  if (topKey.Pressed(input.key7Down)) ApplyViewPreset(*camera, ViewPreset::kTop);
  if (projectionKey.Pressed(input.key5Down)) ToggleProjection(*camera);
  if (frameKey.Pressed(input.frameDown)) FrameSelection();
  if (homeKey.Pressed(input.homeDown)) FrameView();
  if (exportKey.Pressed(input.f12Down)) exports.RequestImage();
  if (poseExportKey.Pressed(input.f11Down)) exports.RequestPose();
}

PoseExportScene Application::ExportScene() {
  PoseExportScene scene;
  scene.renderer = renderer;
  scene.parts = Parts();
  scene.figurePath = figurePath;
  scene.posePath = startPosePath;
  // The exported poses are seen as the view stands: reading them does not reframe.
  scene.settle = [this] {
    if (hierarchy) seenPoseLoads = hierarchy->tool.poseLoads;
    Update();
  };
  return scene;
}

void Application::AppendPictureState(std::vector<float>* numbers) const {
  PictureInputs in;
  in.camera = camera;
  in.light = light;
  in.figure = hierarchy;
  in.helpPage = help->page;
  in.ctrlDown = input.ctrlDown;
  in.exportPending = exports.Pending();
  in.clientWidth = clientWidth;
  in.clientHeight = clientHeight;
  in.outlineEye = outlineEye;
  in.outlineForward = outlineForward;
  ::AppendPictureState(in, numbers);
}

void Application::Render() {
  exports.Run(ExportScene(), clientWidth, clientHeight);
  DrawScene();
  hierarchy->DrawSelectionOnTop();
  // Handles for the mouse: never in F12 images or exports, which draw their own scene.
  hierarchy->DrawRings();
  glColor3f(0.0f, 0.0f, 0.0f);
  help->Draw(camera->fov, hierarchy->collisionsEnabled, input.ctrlDown, clientWidth,
             clientHeight);
  ui->Draw();
}

void Application::DrawScene() { renderer->Draw(Parts(), clientWidth, clientHeight); }

void Application::ReadExportView(std::vector<unsigned char>* rgb) {
  renderer->DrawExport(Parts(), 0, clientWidth, clientHeight);
  ReadBackBuffer(clientWidth, clientHeight, rgb);
}

void Application::Shutdown(bool freeFigure) {
  DestroyEndMarker();
  if (instance) {
    delete instance->ui;
    instance->ui = nullptr;
    delete instance->reference;
    instance->reference = nullptr;
    delete instance->renderer;
    instance->renderer = nullptr;
    if (freeFigure) delete instance->hierarchy;
    instance->hierarchy = nullptr;
    delete instance->help;
    instance->help = nullptr;
    delete instance->light;
    instance->light = nullptr;
    delete instance->camera;
    instance->camera = nullptr;
  }
  delete instance;
  instance = nullptr;
}

V2D Application::ScreenToNdc(int16_t x, int16_t y) const {
  return PixelsToNdc(x, y, clientWidth, clientHeight);
}

V2D Application::MouseNdc() const { return ScreenToNdc(input.mouseX, input.mouseY); }
