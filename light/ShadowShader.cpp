// The shadowed lit pass in GLSL 1.20: compiling, linking and binding the program.
#include "light/ShadowShader.h"

#include <cstdio>
#include <cstdlib>

#include "light/Shadow.h"
#include "platform/GL.h"
#include "platform/GlslProgram.h"

namespace {
// The world position is what the fixed path's eye-linear generation sees: meshes load their
// world matrix as the model-view matrix and the camera keeps the view in the projection.
const char* const kVertexShader =
    "#version 120\n"
    "uniform mat4 planes;\n"
    "varying vec4 mapCoord;\n"
    "void main() {\n"
    "  mapCoord = planes * (gl_ModelViewMatrix * gl_Vertex);\n"
    "  gl_FrontColor = gl_Color;\n"
    "  gl_Position = ftransform();\n"
    "}\n";

// Soft edges: what four bilinear comparisons half a texel apart give, a 3 x 3 texel footprint
// whose weights per axis are (1 - f, 1, f) / 2, f the lookup's place between texel centres,
// made of nine nearest comparisons: the overlapping bilinear lookups would fetch sixteen.
const char* const kFragmentShader =
    "#version 120\n"
    "uniform sampler2DShadow map;\n"
    "uniform float grey;\n"
    "uniform float texel;\n"
    "varying vec4 mapCoord;\n"
    "void main() {\n"
    "  vec3 p = mapCoord.xyz / mapCoord.w;\n"
    "  vec2 c = p.xy / texel - 1.0;\n"
    "  vec2 k = floor(c);\n"
    "  vec2 f = c - k;\n"
    "  vec2 first = (k + 0.5) * texel;\n"
    "  vec3 wx = vec3(1.0 - f.x, 1.0, f.x);\n"
    "  vec3 wy = vec3(1.0 - f.y, 1.0, f.y);\n"
    "  float lit = 0.0;\n"
    "  for (int j = 0; j < 3; ++j) {\n"
    "    float row = 0.0;\n"
    "    for (int i = 0; i < 3; ++i) {\n"
    "      vec2 at = first + vec2(float(i), float(j)) * texel;\n"
    "      row += wx[i] * shadow2D(map, vec3(at, p.z)).a;\n"
    "    }\n"
    "    lit += wy[j] * row;\n"
    "  }\n"
    "  gl_FragColor = vec4(gl_Color.rgb * mix(grey, 1.0, 0.25 * lit), 1.0);\n"
    "}\n";
}  // namespace

ShadowShader::~ShadowShader() {
  if (program != 0) glDeleteProgram(program);
  program = 0;
}

bool ShadowShader::Create() {
  if (program != 0) return true;
  if (!HasGlsl120()) {
    std::fprintf(stderr, "Karvel: the OpenGL driver has no GLSL 1.20; drawing with the fixed "
                         "pipeline\n");
    return false;
  }
  program = BuildGlslProgram(kVertexShader, kFragmentShader, "shadow shader");
  if (program == 0) return false;
  planesLocation = glGetUniformLocation(program, "planes");
  greyLocation = glGetUniformLocation(program, "grey");
  mapLocation = glGetUniformLocation(program, "map");
  texelLocation = glGetUniformLocation(program, "texel");
  return true;
}

void ShadowShader::Begin(unsigned int texture, const float planes[4][4], float grey) const {
  if (program == 0) return;
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(mapLocation, 0);
  // The planes are rows; GL takes matrices by columns unless told otherwise.
  glUniformMatrix4fv(planesLocation, 1, GL_TRUE, &planes[0][0]);
  glUniform1f(greyLocation, grey);
  glUniform1f(texelLocation, 1.0f / kShadowMapSize);
}

void ShadowShader::End() const {
  if (program != 0) glUseProgram(0);
}
