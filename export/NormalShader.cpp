// The normal pass's GLSL.
#include "export/NormalShader.h"

#include <cstdio>

#include "platform/GL.h"
#include "platform/GlslProgram.h"
#include "view/Camera.h"

namespace {
// Paints every fragment with its camera-space normal, so a surface facing the viewer, normal (0,
// 0, 1), comes out as (0.5, 0.5, 1.0). Create builds the program once, Begin binds it and loads
// the camera's basis, and the meshes drawn before End supply their own model-view matrix.
const char* const kVertexShader =
    "#version 120\n"
    "uniform mat3 toCamera;\n"
    "varying vec3 normal;\n"
    "void main() {\n"
    "  normal = toCamera * (mat3(gl_ModelViewMatrix) * gl_Normal);\n"
    "  gl_Position = ftransform();\n"
    "}\n";

// x is the camera's right: the left of the picture is red, so red is 0.5 - x / 2.
const char* const kFragmentShader =
    "#version 120\n"
    "varying vec3 normal;\n"
    "void main() {\n"
    "  vec3 n = normalize(normal);\n"
    "  gl_FragColor = vec4(0.5 - 0.5 * n.x, 0.5 + 0.5 * n.y, 0.5 + 0.5 * n.z, 1.0);\n"
    "}\n";
}  // namespace

NormalShader::~NormalShader() {
  if (program != 0) glDeleteProgram(program);
}

bool NormalShader::Create() {
  // A repeated call keeps the program already built instead of leaking it.
  if (program != 0) return true;
  if (!HasGlsl120()) {
    std::fprintf(stderr, "Karvel: the OpenGL driver has no GLSL 1.20 for the normal map\n");
    return false;
  }
  program = BuildGlslProgram(kVertexShader, kFragmentShader, "normal map shader");
  if (program == 0) return false;
  toCameraLocation = glGetUniformLocation(program, "toCamera");
  return true;
}

void NormalShader::Begin(const Camera& camera) const {
  if (program == 0) return;
  // The program must be bound first, as glUniform calls act on the current program.
  glUseProgram(program);
  // Rows: right, up, and back toward the viewer.
  const V3D back = -camera.forward;
  const float rows[9] = {camera.right.x, camera.right.y, camera.right.z, camera.up.x, camera.up.y,
                         camera.up.z,    back.x,         back.y,         back.z};
  // GL_TRUE transposes the row-ordered array into GL's column order; without it the inverse
  // rotation would be applied.
  glUniformMatrix3fv(toCameraLocation, 1, GL_TRUE, rows);
}

void NormalShader::End() const {
  if (program != 0) glUseProgram(0);
}
