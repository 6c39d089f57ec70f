// The scene's drawing: the floor under the figure, the light's depth map (drawn again only
// when what it shows changed) and the shadowed passes, into the bound framebuffer or a given
// one at a given size. What is drawn (figure, camera, light, reference) is passed in.
#pragma once

#include <vector>

#include "view/Box3.h"
#include "view/V3D.h"

class Camera;
class DynamicMesh;
class LightManager;
class ReferenceImage;
class Shadow;
class ShadowShader;
class XMLHierarchy;

// What one drawing shows; none owned. figure and camera must not be null; reference may be.
struct SceneParts {
  XMLHierarchy* figure = nullptr;
  Camera* camera = nullptr;
  LightManager* light = nullptr;
  ReferenceImage* reference = nullptr;
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  // Deletes the floor, the shadow and the shader; needs the GL context current.
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The shadow map (without depth textures or depth comparison it prints why and draws no
  // shadows), the shader unless fixedPipeline, and the floor. Needs the GL context current.
  void Create(bool fixedPipeline);
  // The floor, the light's pass and the figure's passes into the bound framebuffer at
  // width x height: the view without selection outlines on top and without the overlay.
  void Draw(const SceneParts& parts, int width, int height);
  // The scene as an export sees it, into framebuffer (0: the window) at width x height: no
  // selection colours, the reference picture only when asked for in exports. The camera's
  // aspect follows the size for this drawing only; the framebuffer binding, the viewport and
  // the enables are what they were before afterwards.
  void DrawExport(const SceneParts& parts, unsigned int framebuffer, int width, int height);

  // Whether frames are drawn in one shaded pass (GLSL) rather than the fixed three.
  bool UsesShader() const;
  // The next drawing draws the light's map again whatever changed.
  void InvalidateShadowMap() { shadowMapValid = false; }

  Shadow* shadow = nullptr;        // owned
  ShadowShader* shader = nullptr;  // owned; null when the fixed passes draw
  DynamicMesh* floor = nullptr;    // owned
  // The faint grid on the floor, in the window's drawing only (not in exports); the window
  // switches it on as its settings say.
  bool floorGrid = false;
  // Light depth passes run so far: the map is drawn again only when what it shows changed.
  int shadowMapsDrawn = 0;

 private:
  // target < 0 draws into the framebuffer that is bound, else into framebuffer target.
  void DrawPasses(const SceneParts& parts, int target, int width, int height, bool exported);
  // The light's depth pass, when the light, the pose or the figure's box changed since the
  // last one (or there was none).
  void UpdateShadowMap(const SceneParts& parts, const Box3& box, int width, int height);
  // The shadowed surfaces: two fixed-function passes blended by the comparison's alpha, or one
  // pass of the shader; the outlines in both.
  void DrawFixedPasses(const SceneParts& parts, bool floorShown);
  void DrawShadedPass(const SceneParts& parts, bool floorShown);

  struct ShadowMapInputs {
    V3D lightDirection;
    Box3 box;
    std::vector<float> pose;
    bool operator==(const ShadowMapInputs& other) const;
  };
  ShadowMapInputs shadowMapInputs;
  bool shadowMapValid = false;
};
