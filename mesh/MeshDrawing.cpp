// Buffer uploads and the draw call of a mesh; the model matrix is the mesh's, colours and
// lighting are the caller's.
#include "mesh/MeshDrawing.h"

#include <cstddef>

#include "mesh/DynamicMesh.h"
#include "platform/GL.h"
#include "view/Matrix.h"

namespace {
bool drawFromBuffers = true;
}  // namespace

void MeshDrawing::SetFromBuffers(bool on) { drawFromBuffers = on; }
bool MeshDrawing::FromBuffers() { return drawFromBuffers; }

void MeshDrawing::Release() {
  if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
  if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
  vertexBuffer = indexBuffer = 0;
  stale = true;
}

void MeshDrawing::Draw(const DynamicMesh& mesh) {
  const uint32_t triangleCount = mesh.triangleCount;
  const Vertex* vertices = mesh.vertices;
  const uint32_t* indices = mesh.indices;
  const bool drawable = triangleCount > 0 && indices && vertices;
  if (drawable && drawFromBuffers && (stale || !vertexBuffer || !indexBuffer)) {
    // Client arrays would be copied, and their indices scanned, by the driver in every draw.
    if (!vertexBuffer) glGenBuffers(1, &vertexBuffer);
    if (!indexBuffer) glGenBuffers(1, &indexBuffer);
    if (vertexBuffer && indexBuffer) {
      glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * mesh.vertexCount),
                   vertices, GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(sizeof(uint32_t) * 3 * static_cast<size_t>(triangleCount)),
                   indices, GL_STATIC_DRAW);
      stale = false;
    }
  }
  const bool buffered = drawable && drawFromBuffers && !stale && vertexBuffer && indexBuffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffered ? vertexBuffer : 0);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), buffered ? nullptr : vertices);
  glEnableClientState(GL_NORMAL_ARRAY);
  const void* normals = reinterpret_cast<const void*>(offsetof(Vertex, normal));
  if (!buffered) normals = vertices ? &vertices[0].normal : nullptr;
  glNormalPointer(GL_FLOAT, sizeof(Vertex), normals);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(mesh.matrix);
  // A software renderer sets up and fills every triangle it is given: the back half of a
  // closed part costs as much as the front and never shows.
  // The pass's winding (a mirrored view sets it clockwise) turns again with a mirrored
  // matrix or an inward surface.
  const bool cull = drawable && mesh.facing != SurfaceFacing::kOpen;
  GLint passWinding = GL_CCW;
  if (cull) {
    glGetIntegerv(GL_FRONT_FACE, &passWinding);
    const bool turned =
        (mesh.facing == SurfaceFacing::kInward) != (MatrixLinearDeterminant(mesh.matrix) < 0.0f);
    const GLint winding = passWinding == GL_CW ? GL_CW : GL_CCW;
    glFrontFace(turned ? (winding == GL_CW ? GL_CCW : GL_CW) : winding);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
  }
  if (drawable) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffered ? indexBuffer : 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * triangleCount), GL_UNSIGNED_INT,
                   buffered ? nullptr : indices);
  }
  if (cull) {
    glDisable(GL_CULL_FACE);
    glFrontFace(static_cast<GLenum>(passWinding));
  }
  // The outline and the floor point their arrays at client memory, which needs no buffer bound.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
