// The order of a scene drawing: floor placed under the figure, light's pass when needed, then
// the background or reference picture, the shadowed surfaces and the outlines.
#include "app/SceneRenderer.h"

#include "hierarchy/XMLHierarchy.h"
#include "light/LightManager.h"
#include "light/Shadow.h"
#include "light/ShadowShader.h"
#include "mesh/DynamicMesh.h"
#include "platform/GL.h"
#include "platform/GlStateScope.h"
#include "view/Camera.h"
#include "view/FloorGrid.h"
#include "view/Matrix.h"
#include "view/ReferenceImage.h"
#include "view/ViewSizeScope.h"

namespace {
constexpr float kFloorHalf = 20.0f;
constexpr float kGridSpacing = 1.0f;
// Lines exactly in the floor's plane would fight it for the depth: they lie a little above.
constexpr float kGridLift = 0.01f;
}  // namespace

SceneRenderer::~SceneRenderer() {
  delete floor;
  delete shader;
  delete shadow;
}

void SceneRenderer::Create(bool fixedPipeline) {
  shadow = new Shadow;
  shadow->CreateTexture();
  shadow->SetLight({1.0f, 2.0f, 3.0f});
  // One shaded pass needs the depth texture as well as GLSL.
  if (!fixedPipeline && shadow->texture != 0) {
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
}

bool SceneRenderer::UsesShader() const { return shader && shadow && shadow->texture != 0; }

bool SceneRenderer::ShadowMapInputs::operator==(const ShadowMapInputs& other) const {
  return lightDirection == other.lightDirection && box.min == other.box.min &&
         box.max == other.box.max && pose == other.pose;
}

void SceneRenderer::Draw(const SceneParts& parts, int width, int height) {
  DrawPasses(parts, -1, width, height, false);
}

void SceneRenderer::DrawExport(const SceneParts& parts, unsigned int framebuffer, int width,
                               int height) {
  // The window's frame goes on where it was, with the window's view and state.
  GlStateScope kept(kGlFramebuffer | kGlViewport | kGlEnables);
  ViewSizeScope size(*parts.camera, width, height);
  parts.figure->ShowSelection(false);
  DrawPasses(parts, static_cast<int>(framebuffer), width, height, true);
  parts.figure->ShowSelection(true);
}

void SceneRenderer::UpdateShadowMap(const SceneParts& parts, const Box3& box, int width,
                                    int height) {
  ShadowMapInputs now{shadow->lightDirection, box, {}};
  parts.figure->AppendPose(&now.pose);
  // The camera, the selection and the outlines are not in the map: orbiting reuses it.
  if (shadowMapValid && now == shadowMapInputs) return;
  shadowMapInputs = std::move(now);
  shadowMapValid = true;
  ++shadowMapsDrawn;
  // The floor casts no shadow: only the figure goes into the depth map.
  shadow->BeginDepthPass(box);
  parts.figure->DrawModels(1.0f);
  shadow->CopyDepth(width, height);
}

void SceneRenderer::DrawPasses(const SceneParts& parts, int target, int width, int height,
                               bool exported) {
  Box3 box;
  parts.figure->GetCurrentBox(&box);
  // Only an empty box changes: it becomes the point at the origin.
  box.Grow(box.Centre());

  float floorMatrix[16];
  MatrixTranslation({0.0f, 0.0f, box.min.z}, floorMatrix);
  floor->SetMatrix(floorMatrix);

  // Drawn where the light's pass found its framebuffer: a window-sized copy needs the window.
  UpdateShadowMap(parts, box, width, height);
  if (target >= 0) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // An export leaves the reference picture out unless the user asked for it.
  const ReferenceImage* reference = parts.reference;
  const bool withReference =
      reference && reference->Loaded() && (!exported || reference->inExports);
  const bool behind = withReference && !reference->inFront;
  // Behind the figure the picture takes the place of the background and the floor.
  if (behind) reference->Draw(width, height);
  parts.camera->Apply();
  if (UsesShader()) {
    DrawShadedPass(parts, !behind);
  } else {
    DrawFixedPasses(parts, !behind);
  }
  // Like the selection's colours, the grid is the window's alone.
  if (floorGrid && !exported && !behind) {
    DrawFloorGrid(FloorGridLines(kFloorHalf, kGridSpacing, box.min.z + kGridLift));
  }
  if (withReference && reference->inFront) reference->Draw(width, height);

  glPixelTransferi(GL_MAP_COLOR, 0);
}

void SceneRenderer::DrawFixedPasses(const SceneParts& parts, bool floorShown) {
  shadow->BeginShadowedPass();
  // Everything in the shadow grey first ...
  const float grey = parts.light->intensity;
  glDisable(GL_TEXTURE_2D);
  parts.figure->Draw(grey);
  glColor3f(grey, grey, grey);
  if (floorShown) floor->Draw();

  // ... then white again with the comparison's alpha, so lit fragments cover the grey ones.
  // Without a depth texture texturing stays off and everything is lit.
  if (shadow->texture != 0) glEnable(GL_TEXTURE_2D);
  parts.figure->Draw(1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  if (floorShown) floor->Draw();
}

void SceneRenderer::DrawShadedPass(const SceneParts& parts, bool floorShown) {
  // The program does its own lookup; the outlines after it are plain fixed-function lines.
  shadow->EndShadowedPass();
  float planes[4][4];
  ShadowTexGenPlanes(shadow->lightMatrix, planes);
  shader->Begin(shadow->texture, planes, parts.light->intensity);
  parts.figure->DrawModels(1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  if (floorShown) floor->Draw();
  shader->End();
  parts.figure->DrawOutlines();
}
