// The one lit pass where the driver has GLSL 1.20: each fragment takes its colour times the
// shadow grey where a filtered comparison with the shadow map says shadow, so the figure and
// the floor are drawn once instead of twice. The map and its matrix belong to Shadow.
#pragma once

class ShadowShader {
 public:
  ShadowShader() = default;
  // Deletes the program; needs the GL context current.
  virtual ~ShadowShader();
  ShadowShader(const ShadowShader&) = delete;
  ShadowShader& operator=(const ShadowShader&) = delete;

  // Builds the program; false, with a line on standard error saying why, where the driver has
  // no GLSL 1.20 or the program does not build (the fixed passes are used then). Needs the GL
  // context current.
  bool Create();
  bool Available() const { return program != 0; }
  // Uses the program with the depth texture on unit 0 compared at planes (the s, t, r, q rows
  // that map world positions into the map) and the shadow grey.
  void Begin(unsigned int texture, const float planes[4][4], float grey) const;
  // Back to the fixed function.
  void End() const;

 private:
  unsigned int program = 0;
  int planesLocation = -1;
  int greyLocation = -1;
  int mapLocation = -1;
  int texelLocation = -1;
};
