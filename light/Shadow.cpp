// Shadow map: the light's camera maths, and the GL passes that render, copy and compare depth.
#include "light/Shadow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/GL.h"
#include "view/Matrix.h"

namespace {
constexpr float kExtentMargin = 1.1f;
// Depth offset of the filtered depth pass: this many times the surface's depth slope per
// pixel, plus this many of the depth buffer's smallest steps.
constexpr float kSlopeOffset = 2.0f;
constexpr float kSlopeOffsetUnits = 2.0f;
// The depth row maps z to 0.5 z + 0.48: compared depths lie 0.02 nearer the light than stored
// ones, so lit surfaces do not shadow themselves.
constexpr float kBias[4][4] = {{0.5f, 0.0f, 0.0f, 0.5f},
                               {0.0f, 0.5f, 0.0f, 0.5f},
                               {0.0f, 0.0f, 0.5f, 0.48f},
                               {0.0f, 0.0f, 0.0f, 1.0f}};

V3D Corner(const Box3& box, int i) {
  return {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
          (i & 4) ? box.max.z : box.min.z};
}

bool HasFramebufferObjects() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return (version && std::atoi(version) >= 3) ||
         GLHasExtension("GL_ARB_framebuffer_object");
}
}  // namespace

LightView ComputeLightView(V3D L, const Box3& box) {
  LightView view;
  const V3D m = box.Centre();
  float dmin = 0.0f, dmax = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const float d = Dot(L, Corner(box, i) - m);
    if (i == 0 || d < dmin) dmin = d;
    if (i == 0 || d > dmax) dmax = d;
  }
  view.eye = m + (dmax + 1.0f) * L;
  view.target = m + dmin * L;
  view.reference = Dot(kAxisZ, L) < 0.99f ? kAxisZ : kAxisY;
  const V3D f = Normalize(view.target - view.eye);
  // A light straight from below would leave no side vector with Z as the reference.
  if (Length(Cross(f, view.reference)) < 1e-6f) view.reference = kAxisY;
  view.s = Normalize(Cross(f, view.reference));
  view.u = Normalize(Cross(f, view.s));

  // Each extreme is compared with the stored, already widened value.
  float sLow = 1e8f, sHigh = -1e8f, uLow = 1e8f, uHigh = -1e8f;
  for (int i = 0; i < 8; ++i) {
    const V3D p = Corner(box, i) - m;
    const float a = Dot(view.s, p);
    const float b = Dot(view.u, p);
    if (a < sLow) sLow = kExtentMargin * a;
    if (a > sHigh) sHigh = kExtentMargin * a;
    if (b < uLow) uLow = kExtentMargin * b;
    if (b > uHigh) uHigh = kExtentMargin * b;
  }
  // A point box (a figure without parts) would give glOrtho empty, invalid extents.
  if (!(sHigh > sLow)) {
    sLow = -1.0f;
    sHigh = 1.0f;
  }
  if (!(uHigh > uLow)) {
    uLow = -1.0f;
    uHigh = 1.0f;
  }
  view.left = sLow;
  view.right = sHigh;
  view.bottom = uHigh;
  view.top = uLow;
  view.zNear = 1.0f;
  view.zFar = (dmax - dmin) + 1.0f;
  if (!(view.zFar > view.zNear)) view.zFar = view.zNear + 1.0f;
  return view;
}

void ShadowTexGenPlanes(const float* lightMatrix, float planes[4][4]) {
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += kBias[row][k] * lightMatrix[4 * col + k];
      planes[row][col] = sum;
    }
  }
}

bool GLHasExtension(const char* name) {
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && std::strstr(extensions, name);
}

Shadow::Shadow() { MatrixIdentity(lightMatrix); }

Shadow::~Shadow() {
  if (framebuffer != 0) {
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
  if (texture != 0) {
    glDeleteTextures(1, &texture);
    texture = 0;
  }
}

void Shadow::CreateTexture(bool offscreen) {
  if (!GLHasExtension("ARB_depth_texture") || !GLHasExtension("ARB_shadow")) {
    std::fprintf(stderr,
                 "Karvel: the OpenGL driver has no depth textures or depth comparison; "
                 "drawing without shadows\n");
    return;
  }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

  // Off-screen, the map is whole whatever the window size; a window smaller than the map
  // would leave part of a copied map without depth.
  if (!offscreen || !HasFramebufferObjects()) return;
  GlStateScope kept(kGlFramebuffer);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  kept.Restore();
  if (!complete) {
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
}

void Shadow::SetLight(V3D v) { lightDirection = v / Length(v); }

void Shadow::BeginDepthPass(const Box3& box) {
  glMatrixMode(GL_PROJECTION);
  const LightView view = ComputeLightView(lightDirection, box);
  glLoadIdentity();
  glOrtho(view.left, view.right, view.bottom, view.top, view.zNear, view.zFar);
  gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z,
            view.u.x, view.u.y, view.u.z);
  glGetFloatv(GL_PROJECTION_MATRIX, lightMatrix);

  // Depth does not depend on texturing, and sampling the map while rendering into it would
  // be a feedback loop; BeginShadowedPass switches both back on.
  EndShadowedPass();
  beforeDepthPass.Record(kGlFramebuffer);
  if (framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (filtered) {
    glPolygonOffset(kSlopeOffset, kSlopeOffsetUnits);
    glEnable(GL_POLYGON_OFFSET_FILL);
  }
  // The map's bottom is the view's top: the light sees the figure mirrored, front faces
  // turn clockwise, and meshes culling their back faces go by this winding.
  const bool mirrored = (view.right - view.left) * (view.top - view.bottom) < 0.0f;
  glFrontFace(mirrored ? GL_CW : GL_CCW);
}

void Shadow::CopyDepth(int clientWidth, int clientHeight) {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glFrontFace(GL_CCW);
  if (framebuffer == 0 && texture != 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kShadowMapSize, kShadowMapSize);
  }
  beforeDepthPass.Restore();
  // Also without a texture: the passes after this one draw into the whole client area.
  glViewport(0, 0, clientWidth, clientHeight);
}

void Shadow::BeginShadowedPass() {
  if (texture == 0) return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);

  float planes[4][4];
  ShadowTexGenPlanes(lightMatrix, planes);
  // Eye planes are taken through the current model-view matrix; given with the identity they
  // act on world coordinates.
  GlStateScope matrices(kGlMatrices);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                          GL_TEXTURE_GEN_Q};
  for (int i = 0; i < 4; ++i) {
    glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
    glEnable(gens[i]);
  }

  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_ALPHA);
}

void Shadow::EndShadowedPass() {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
}

void Shadow::SetFiltered(bool on) {
  filtered = on;
  if (texture == 0) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  // Nearest texels either way: a software renderer's linear comparison fetches four texels
  // per lookup, and the shader's overlapping lookups would fetch most of them twice.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Filtered lookups at the map's edge would blend in GL_CLAMP's border (depth 0: shadow).
  const GLint wrap = on ? GL_CLAMP_TO_EDGE : GL_CLAMP;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_ALPHA);
}
