// The GL side of a DynamicMesh: its vertex and index arrays in buffer objects, uploaded again
// after the geometry changes, and the draw call with back faces culled on closed surfaces.
#pragma once

#include <cstdint>

class DynamicMesh;

class MeshDrawing {
 public:
  // Draws mesh as DynamicMesh::Draw says. Needs the GL context current.
  void Draw(const DynamicMesh& mesh);
  // The mesh's arrays changed: the next Draw uploads them again.
  void MarkStale() { stale = true; }
  // Frees the buffer objects (the context must be current when there are any).
  void Release();

  // Whether Draw uses buffer objects (on by default) or the client arrays, for tests.
  static void SetFromBuffers(bool on);
  static bool FromBuffers();

 private:
  // Buffer objects holding vertices and indices once drawn (0: none), and whether they lag
  // behind the arrays.
  uint32_t vertexBuffer = 0;
  uint32_t indexBuffer = 0;
  bool stale = true;
};
