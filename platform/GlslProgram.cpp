// Compiling and linking, with the logs of failures.
#include "platform/GlslProgram.h"

#include <cstdio>
#include <cstdlib>

#include "platform/GL.h"

namespace {
// The shader, or 0 with the compiler's log on standard error.
GLuint Compile(GLenum type, const char* source, const char* what) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  char log[1024] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::fprintf(stderr, "Karvel: the %s does not compile: %s\n", what, log);
  glDeleteShader(shader);
  return 0;
}
}  // namespace

bool HasGlsl120() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::atoi(version) < 2) return false;
  const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  if (!glsl) return false;
  int major = 0, minor = 0;
  if (std::sscanf(glsl, "%d.%d", &major, &minor) != 2) return false;
  return major > 1 || (major == 1 && minor >= 20);
}

unsigned int BuildGlslProgram(const char* vertexSource, const char* fragmentSource,
                              const char* what) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, what);
  GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource, what) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps what it needs; the shaders go once it is linked.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  char log[1024] = "";
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  std::fprintf(stderr, "Karvel: the %s does not link: %s\n", what, log);
  glDeleteProgram(program);
  return 0;
}
