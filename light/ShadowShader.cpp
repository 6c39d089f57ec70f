// The shadowed lit pass in GLSL 1.20: compiling, linking and binding the program.
#include "light/ShadowShader.h"

#include <cstdio>
#include <cstdlib>

#include "light/Shadow.h"
#include "platform/GL.h"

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

// Four bilinear comparisons half a texel apart weigh a 3 x 3 texel footprint: shadow edges
// blend over about a texel and a half instead of stepping from texel to texel.
const char* const kFragmentShader =
    "#version 120\n"
    "uniform sampler2DShadow map;\n"
    "uniform float grey;\n"
    "uniform float texel;\n"
    "varying vec4 mapCoord;\n"
    "void main() {\n"
    "  vec3 p = mapCoord.xyz / mapCoord.w;\n"
    "  float h = 0.5 * texel;\n"
    "  float lit = shadow2D(map, p + vec3(-h, -h, 0.0)).a + shadow2D(map, p + vec3(h, -h, 0.0)).a\n"
    "            + shadow2D(map, p + vec3(-h, h, 0.0)).a + shadow2D(map, p + vec3(h, h, 0.0)).a;\n"
    "  gl_FragColor = vec4(gl_Color.rgb * mix(grey, 1.0, 0.25 * lit), 1.0);\n"
    "}\n";

bool HasGlsl120() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::atoi(version) < 2) return false;
  const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  if (!glsl) return false;
  int major = 0, minor = 0;
  if (std::sscanf(glsl, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 20);
}

// The shader, or 0 with the compiler's log on standard error.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  char log[1024] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::fprintf(stderr, "Karvel: the shadow shader does not compile: %s\n", log);
  glDeleteShader(shader);
  return 0;
}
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
  GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, kFragmentShader) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps what it needs; the shaders go once it is linked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[1024] = "";
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "Karvel: the shadow shader does not link: %s\n", log);
    glDeleteProgram(program);
    program = 0;
    return false;
  }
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
