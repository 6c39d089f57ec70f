// The pass that colours each fragment by its surface normal in camera space, in the
// convention image generators read: red toward the picture's left, green up, blue toward the
// viewer, each axis -1..1 mapped to 0..1. Needs the GL context current for every call.
#pragma once

class Camera;

class NormalShader {
 public:
  NormalShader() = default;
  // Deletes the program.
  ~NormalShader();
  NormalShader(const NormalShader&) = delete;
  NormalShader& operator=(const NormalShader&) = delete;

  // False, with a line on standard error, where the driver has no GLSL 1.20 or the program
  // does not build.
  bool Create();
  // Uses the program with the camera's basis (its view fields must be current). Meshes load
  // their world matrix as the model-view matrix, so world normals come from it.
  void Begin(const Camera& camera) const;
  void End() const;

 private:
  unsigned int program = 0;
  int toCameraLocation = -1;
};
