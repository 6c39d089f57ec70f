// The depth shadow map: the light's orthographic camera fitted to a box, the depth pass into a
// 512 x 512 depth texture and the projected depth comparison of the passes after it. The maths
// are free functions beside the class, so they are tested without a window.
#pragma once

#include "platform/GlStateScope.h"
#include "view/Box3.h"
#include "view/V3D.h"

constexpr int kShadowMapSize = 512;

// The light's camera for one box: look-at and orthographic projection.
struct LightView {
  V3D eye, target, reference;
  V3D s, u;  // right and up of the light's view
  float left, right, bottom, top, zNear, zFar;
};

// lightDirection is a unit vector from the scene towards the light.
LightView ComputeLightView(V3D lightDirection, const Box3& box);
// The eye-linear s, t, r, q planes (the rows of bias times lightMatrix, column-major input).
void ShadowTexGenPlanes(const float* lightMatrix, float planes[4][4]);
// Whether glGetString(GL_EXTENSIONS) contains name as a substring. Needs the GL context current.
bool GLHasExtension(const char* name);

class Shadow {
 public:
  Shadow();
  // Deletes the texture (and the off-screen framebuffer); needs the GL context current.
  virtual ~Shadow();
  // It owns GL objects: a copy would delete them twice.
  Shadow(const Shadow&) = delete;
  Shadow& operator=(const Shadow&) = delete;

  // Without depth textures or depth comparison it prints one line on standard error and
  // leaves texture 0: every later call then draws without shadows. With offscreen the depth
  // pass renders into the texture through a framebuffer object when the driver has them;
  // otherwise (or with offscreen false) it draws into the window and CopyDepth copies it.
  void CreateTexture(bool offscreen = true);
  bool RendersOffscreen() const { return framebuffer != 0; }
  void SetLight(V3D v);
  // Sets up the light's camera in the projection matrix, the 512 x 512 viewport of the depth
  // pass (off-screen when the driver has framebuffer objects) and clears it.
  void BeginDepthPass(const Box3& box);
  // Ends the depth pass: the depth is in the texture afterwards, the framebuffer bound before
  // BeginDepthPass is bound again and the viewport is the client area.
  void CopyDepth(int clientWidth, int clientHeight);
  // Leaves texturing and texture-coordinate generation on, with the depth comparison in alpha.
  void BeginShadowedPass();
  // Texturing and texture-coordinate generation off again.
  void EndShadowedPass();
  // For a shader's filtered lookups (it weighs nearest texels itself): the map's edge texels
  // repeat beyond it, and the depth pass pushes sloped surfaces back in proportion to their
  // slope, so that a lookup a texel away on a surface seen edge-on by the light does not find
  // the surface itself in front. Off: GL_CLAMP and a constant bias only, as the fixed passes
  // compare.
  void SetFiltered(bool on);

  unsigned int texture = 0;
  V3D lightDirection = kZero;
  float lightMatrix[16];

 private:
  unsigned int framebuffer = 0;  // 0: the depth pass draws into the window and is copied
  bool filtered = false;
  // The framebuffer the depth pass found bound, put back when it ends.
  GlStateScope beforeDepthPass;
};
