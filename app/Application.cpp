// The Application instance, its mouse conversions and the scene's lifecycle: what Init builds,
// the order of each update step, the passes of each frame and what Shutdown releases.
#include "app/Application.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/ImageExport.h"
#include "platform/InputState.h"
#include "app/Options.h"
#include "app/PoseExport.h"
#include "app/WindowUi.h"
#include "figure/Branch.h"
#include "figure/Model.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "light/Shadow.h"
#include "light/ShadowShader.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "platform/Notice.h"
#include "platform/Png.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"
#include "view/Camera.h"
#include "view/HelpManager.h"
#include "view/Matrix.h"
#include "view/ReferenceImage.h"
#include "view/ViewPresets.h"

namespace {
Application* instance = nullptr;  // owned; deleted by Shutdown

constexpr float kFloorHalf = 20.0f;

// The figure's current box; empty when the figure has no parts.
Box3 CurrentBox(XMLHierarchy* hierarchy) {
  Box3 box;
  if (hierarchy) hierarchy->GetCurrentBox(&box);
  return box;
}
}  // namespace

Application* Application::Instance() {
  if (!instance) instance = new Application;
  return instance;
}

void Application::Init() {
  hasDepthTexture = GLHasExtension("ARB_depth_texture");
  hasDepthCompare = GLHasExtension("ARB_shadow");

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_COLOR_MATERIAL);

  camera = new Camera;
  camera->fov = 38.0f;
  camera->yaw = 1.57f;
  camera->aspect = aspect;

  // Without depth textures or depth comparison it prints why and draws no shadows.
  shadow = new Shadow;
  shadow->CreateTexture();
  shadow->SetLight({1.0f, 2.0f, 3.0f});
  // One shaded pass needs the depth texture as well as GLSL.
  if (!CurrentOptions().fixedPipeline && shadow->texture != 0) {
    shader = new ShadowShader;
    if (shader->Create()) {
      shadow->SetFiltered(true);
    } else {
      delete shader;
      shader = nullptr;
    }
  }

  floor = new DynamicMesh;
  floor->BeginCreate();
  const V3D up = kAxisZ;
  floor->AddQuad(Vertex({-kFloorHalf, -kFloorHalf, 0.0f}, up),
                 Vertex({kFloorHalf, -kFloorHalf, 0.0f}, up),
                 Vertex({-kFloorHalf, kFloorHalf, 0.0f}, up),
                 Vertex({kFloorHalf, kFloorHalf, 0.0f}, up));
  floor->EndCreate();

  reference = new ReferenceImage;
  light = new LightManager(inputState);
  help = new HelpManager;
  // Before the figure: loading errors already show in the window.
  ui = new WindowUi(this);

  OpenFigure(CurrentOptions().figurePath);
  ui->Started();
  // Framed at rest, so that every pose of a figure is seen from the same first view.
  const std::string& pose = CurrentOptions().posePath;
  if (!pose.empty()) startPoseFailed = !hierarchy->LoadPose(pose);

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
  hierarchy->SetView(camera, clientWidth, clientHeight);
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
  camera->Frame(empty ? kZero : box.Centre(), size);
  return size;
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
  camera->Update(inputState, clientWidth, clientHeight);
  HandleViewKeys();
  help->Update(inputState);
  // The eye and forward of the last drawn frame: picking matches the picture.
  outlineEye = camera->OutlineEye();
  outlineForward = camera->forward;
  hierarchy->Update(inputState, outlineEye, outlineForward, camera->zNear);
  light->Update(inputState);
  shadow->SetLight(light->direction);
  if (exportKey.Pressed(inputState.f12Down)) exportRequested = true;
  if (poseExportKey.Pressed(inputState.f11Down)) poseExportRequested = true;
  ui->Step(inputState);
  return true;
}

void Application::HandleViewKeys() {
  if (frontKey.Pressed(inputState.key1Down)) ApplyViewPreset(*camera, ViewPreset::kFront);
  if (rightKey.Pressed(inputState.key3Down)) ApplyViewPreset(*camera, ViewPreset::kRight);
  if (topKey.Pressed(inputState.key7Down)) ApplyViewPreset(*camera, ViewPreset::kTop);
  if (projectionKey.Pressed(inputState.key5Down)) ToggleProjection(*camera);
  if (frameKey.Pressed(inputState.frameDown)) FrameView();
}

void Application::ExportImage() {
  const std::string name = FreeImageFileName(std::time(nullptr));
  if (!WriteBackBufferPng(name.c_str(), clientWidth, clientHeight)) {
    ReportError("the image \"%s\" was not written", name.c_str());
    return;
  }
  PrintNotice("image written to \"%s\"", name.c_str());
}

void Application::ExportPoseFiles() {
  const PoseExportResult result = ExportPose(*this, ".", clientWidth, clientHeight);
  if (!result.ok) {
    ReportError("the pose export was not written: %s", result.error.c_str());
    return;
  }
  PrintNotice("pose exported to \"%s\"", result.folder.c_str());
}

void Application::DrawSceneInto(unsigned int framebuffer, int width, int height) {
  const int keptWidth = clientWidth;
  const int keptHeight = clientHeight;
  const float keptAspect = camera->aspect;
  clientWidth = width;
  clientHeight = height;
  camera->aspect = static_cast<float>(width) / static_cast<float>(height);
  sceneFramebuffer = framebuffer;
  hierarchy->ShowSelection(false);
  exporting = true;
  DrawScene();
  exporting = false;
  hierarchy->ShowSelection(true);
  sceneFramebuffer = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  clientWidth = keptWidth;
  clientHeight = keptHeight;
  camera->aspect = keptAspect;
  camera->ComputeView();
  glViewport(0, 0, clientWidth, clientHeight);
}

void Application::AppendPictureState(std::vector<float>* numbers) const {
  const Camera& c = *camera;
  const V3D& l = light->direction;
  float selected = -1.0f;
  if (hierarchy && hierarchy->current) {
    const std::vector<Branch*>& nodes = hierarchy->tool.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] == hierarchy->current) selected = static_cast<float>(i);
    }
  }
  numbers->insert(numbers->end(),
                  {c.target.x, c.target.y, c.target.z, c.distance, c.yaw, c.pitch, c.fov,
                   c.aspect, c.zNear, c.zFar, c.orthographic ? 1.0f : 0.0f, l.x, l.y, l.z,
                   light->intensity, static_cast<float>(help->page),
                   inputState.ctrlDown ? 1.0f : 0.0f,
                   hierarchy && hierarchy->collisionsEnabled ? 1.0f : 0.0f, selected,
                   exportRequested || poseExportRequested ? 1.0f : 0.0f,
                   static_cast<float>(clientWidth),
                   static_cast<float>(clientHeight), outlineEye.x, outlineEye.y,
                   outlineEye.z, outlineForward.x, outlineForward.y, outlineForward.z});
  if (hierarchy) hierarchy->AppendPose(numbers);
}

bool Application::UsesShader() const { return shader && shadow && shadow->texture != 0; }

bool Application::ShadowMapInputs::operator==(const ShadowMapInputs& other) const {
  return lightDirection == other.lightDirection && box.min == other.box.min &&
         box.max == other.box.max && pose == other.pose;
}

void Application::UpdateShadowMap(const Box3& box) {
  ShadowMapInputs now{shadow->lightDirection, box, {}};
  if (hierarchy) hierarchy->AppendPose(&now.pose);
  // The camera, the selection and the outlines are not in the map: orbiting reuses it.
  if (shadowMapValid && now == shadowMapInputs) return;
  shadowMapInputs = std::move(now);
  shadowMapValid = true;
  ++shadowMapsDrawn;
  // The floor casts no shadow: only the figure goes into the depth map.
  shadow->BeginDepthPass(box);
  hierarchy->DrawModels(1.0f);
  shadow->CopyDepth(clientWidth, clientHeight);
}

void Application::Render() {
  // The exported image is the view alone, drawn once more for it: no selection colours, no
  // overlay, no interface.
  if (exportRequested) {
    exportRequested = false;
    DrawExportScene();
    ExportImage();
  }
  if (poseExportRequested) {
    poseExportRequested = false;
    ExportPoseFiles();
  }
  DrawScene();
  hierarchy->DrawSelectionOnTop();
  glColor3f(0.0f, 0.0f, 0.0f);
  help->Draw(camera->fov, hierarchy->collisionsEnabled, inputState.ctrlDown, clientWidth,
             clientHeight);
  ui->Draw();
}

void Application::DrawExportScene() {
  hierarchy->ShowSelection(false);
  exporting = true;
  DrawScene();
  exporting = false;
  hierarchy->ShowSelection(true);
}

void Application::ReadExportView(std::vector<unsigned char>* rgb) {
  DrawExportScene();
  ReadBackBuffer(clientWidth, clientHeight, rgb);
}

void Application::DrawScene() {
  Box3 box = CurrentBox(hierarchy);
  // Only an empty box changes: it becomes the point at the origin.
  box.Grow(box.Centre());

  float floorMatrix[16];
  MatrixTranslation({0.0f, 0.0f, box.min.z}, floorMatrix);
  floor->SetMatrix(floorMatrix);

  UpdateShadowMap(box);
  // The light's pass leaves the window's framebuffer bound.
  if (sceneFramebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
  glViewport(0, 0, clientWidth, clientHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // An export leaves the reference picture out unless the user asked for it.
  const bool withReference = reference->Loaded() && (!exporting || reference->inExports);
  const bool behind = withReference && !reference->inFront;
  // Behind the figure the picture takes the place of the background and the floor.
  floorHidden = behind;
  if (behind) reference->Draw(clientWidth, clientHeight);
  camera->Apply();
  if (UsesShader()) {
    DrawShadedPass();
  } else {
    DrawFixedPasses();
  }
  floorHidden = false;
  if (withReference && reference->inFront) reference->Draw(clientWidth, clientHeight);

  glPixelTransferi(GL_MAP_COLOR, 0);
}

void Application::DrawFixedPasses() {
  shadow->BeginShadowedPass();
  // Everything in the shadow grey first ...
  const float grey = light->intensity;
  glDisable(GL_TEXTURE_2D);
  hierarchy->Draw(grey);
  glColor3f(grey, grey, grey);
  if (!floorHidden) floor->Draw();

  // ... then white again with the comparison's alpha, so lit fragments cover the grey ones.
  // Without a depth texture texturing stays off and everything is lit.
  if (shadow->texture != 0) glEnable(GL_TEXTURE_2D);
  hierarchy->Draw(1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  if (!floorHidden) floor->Draw();
}

void Application::DrawShadedPass() {
  // The program does its own lookup; the outlines after it are plain fixed-function lines.
  shadow->EndShadowedPass();
  float planes[4][4];
  ShadowTexGenPlanes(shadow->lightMatrix, planes);
  shader->Begin(shadow->texture, planes, light->intensity);
  hierarchy->DrawModels(1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  if (!floorHidden) floor->Draw();
  shader->End();
  hierarchy->DrawOutlines();
}

void Application::Shutdown(bool freeFigure) {
  DestroyEndMarker();
  if (instance) {
    delete instance->ui;
    instance->ui = nullptr;
    delete instance->reference;
    instance->reference = nullptr;
    delete instance->floor;
    instance->floor = nullptr;
    delete instance->shader;
    instance->shader = nullptr;
    delete instance->shadow;
    instance->shadow = nullptr;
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

V2D Application::MouseNdc() const { return ScreenToNdc(inputState.mouseX, inputState.mouseY); }
