// Compiling and linking, with the logs of failures.
#include "platform/GlslProgram.h"

#include <cstdio>
#include <cstdlib>

#include "platform/GL.h"

namespace {
// object when its status is GL_TRUE; otherwise 0, with "the WHAT does not FAILURE: <log>" on
// standard error and the object deleted. Shaders and programs alike, by their own functions.
template <typename GetStatus, typename GetLog, typename Destroy>
GLuint Checked(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, Destroy destroy,
               const char* what, const char* failure) {
  GLint result = GL_FALSE;
  getStatus(object, status, &result);
  if (result == GL_TRUE) return object;
  char log[1024] = "";
  getLog(object, sizeof log, nullptr, log);
  std::fprintf(stderr, "Karvel: the %s does not %s: %s\n", what, failure, log);
  destroy(object);
  return 0;
}

// The shader, or 0 with the compiler's log on standard error.
GLuint Compile(GLenum type, const char* source, const char* what) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return Checked(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, what, "compile");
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
  return Checked(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, what, "link");
}
