// The triangle mesh everything visible is drawn from: built once from single triangles whose
// coinciding corners are merged, then drawn from indexed client arrays under its model matrix,
// placed in the world and asked ray and inside questions. Colour and lighting are the caller's.
#pragma once

#include <cstdint>
#include <vector>

#include "figure/MyList.h"
#include "mesh/ClosedSurface.h"
#include "mesh/CollisionTriangle.h"
#include "mesh/CornerWelder.h"
#include "mesh/MeshDrawing.h"
#include "mesh/Vertex.h"
#include "view/Box3.h"

class DynamicMesh {
 public:
  static constexpr int kNameSize = 30;  // 29 significant characters and the terminator
  // The index that means "no matching vertex"; never stored by EndCreate, which drops
  // triangles that could produce it.
  static constexpr uint32_t kNoVertex = 0xFFFFFFFFu;

  // Empty name, no geometry, not creating, identity matrix and inverse.
  DynamicMesh();
  // Runs Clear, then the collision triangle list goes with the mesh.
  virtual ~DynamicMesh();
  DynamicMesh(const DynamicMesh&) = delete;
  DynamicMesh& operator=(const DynamicMesh&) = delete;

  // Copies text into name, cut to 29 characters (null gives an empty name).
  void SetName(const char* text);

  // Releases octree, pending list, vertices and indices; counts, name, matrices and
  // collisionTriangles stay as they are.
  void Clear();

  // Enters the creating state with an identity matrix. Refused with a message on a mesh that
  // is creating or already built.
  void BeginCreate();
  // Adds triangle a, b, c (corner order kept). Dropped silently when its squared area (Heron)
  // is below 1e-12 or a component of a corner is not finite. Refused outside creating.
  void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
  // Whether AddTriangle keeps the triangle (finite corners, squared area not below 1e-12).
  static bool Keeps(const Vertex& a, const Vertex& b, const Vertex& c);
  // AddTriangle of every triple of corners, which Keeps has passed already (the OBJ reader
  // checks them on its worker threads). Refused outside creating.
  void AddKeptTriangles(std::vector<Vertex>&& corners);
  // Strip order: AddTriangle(a, b, c) then AddTriangle(c, b, d). Refused outside creating.
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
  // Unit sphere about the origin, poles on z; an odd count is rounded up, below 2 adds
  // nothing. Every normal equals its position. Refused outside creating.
  void AddSphere(uint16_t segments);
  // Cylinder about z from 0 to height, optional fan caps. Refused outside creating.
  void AddCylinder(float radius, float height, uint16_t segments, bool bottomCap, bool topCap);
  // Leaves creating: vertices in octree pre-order, for each corner the index of the first
  // vertex agreeing within 0.001 on all six components, one collision plane per triangle (of
  // the corners the indices name).
  // Refused outside creating. Touches this mesh alone, so different meshes can be built on
  // different threads at once.
  void EndCreate();

  // Draws 3 * triangleCount indices (GL_UNSIGNED_INT) with the model-view matrix replaced
  // by matrix; leaves both arrays enabled and no buffer bound. The vertex and index arrays
  // go to GL buffer objects on the first Draw and again after the geometry changes, and are
  // drawn from there. A closed surface (facing) is drawn with its back faces culled: front
  // faces wind as glFrontFace says (a mirrored view sets it), turned round again for an
  // inward surface or a mirroring matrix; culling and the winding are as before afterwards.
  // Needs the GL context current.
  void Draw() const;
  // Whether Draw uses buffer objects (on by default) or the client arrays, for tests.
  static void SetDrawFromBuffers(bool on);
  static bool DrawFromBuffers();
  // Copies the vertices of triangle index in corner order; out of range writes nothing.
  void GetTriangle(int index, Vertex& a, Vertex& b, Vertex& c) const;
  // Not supported in either state: shows a message and changes nothing.
  void CalcNormal();

  // Bounds of the stored positions (local) or of the positions after matrix (world). Empty
  // box for a mesh without vertices, and (after a message) while creating.
  void CalcBox(Box3& box, bool local) const;
  // Applies transform to positions (as points) and normals (inverse transpose of its linear
  // part, the plain transpose when singular; not renormalised) and rebuilds the collision
  // triangles. matrix and inverseMatrix stay. Refused while creating.
  void TransformAll(const float* transform);
  // matrix = m; inverseMatrix = affine inverse of m, or a copy of m when |det| < 0.001.
  void SetMatrix(const float* m);
  // Gives the mesh model matrix m, re-expressing the geometry so that world positions stay.
  // Refused while creating.
  void ChangeMatrix(const float* m);
  // What ChangeMatrix(m) hands to TransformAll: ChangeMatrix is SetMatrix(m) plus
  // TransformAll(change), in either order, which lets the two run at different times.
  void MatrixChange(const float* m, float* change) const;
  // Moves the origin to the centre of the world box, keeping the world placement. Refused
  // while creating.
  void ChanceCentre();
  // Whether the world line through origin along direction crosses a triangle: the collision
  // triangle of its corners, in triangle order. False once Clear has dropped the arrays.
  bool IsHitByRay(V3D origin, V3D direction) const;
  // Where along the ray the mesh is first crossed: the smallest t >= 0 of the crossings
  // origin + t * direction (world coordinates), into *t; +infinity when the line crosses only
  // behind origin. False, with *t unchanged, when IsHitByRay is false.
  bool NearestRayHit(V3D origin, V3D direction, float* t) const;
  // Whether point (mesh coordinates if local, else world) is on or behind every triangle's
  // plane; true for a mesh without triangles.
  bool IsInside(V3D point, bool local) const;
  // IsInside as a walk of the collision triangle list in order: the reference for the plane
  // arrays IsInside uses.
  bool IsInsideByWalk(V3D point, bool local) const;

  char name[kNameSize];
  uint32_t vertexCount;
  Vertex* vertices;  // owned; vertexCount entries, none until EndCreate
  uint32_t triangleCount;
  uint32_t* indices;  // owned; 3 * triangleCount entries, triangle i at 3i, 3i+1, 3i+2
  bool creating;
  // The merging octree and the triangle list exist only inside EndCreate: AddTriangle keeps
  // the corners, and EndCreate merges them in the order given.
  VertexNode* vertexTree;  // root of the merging octree; null outside EndCreate
  PendingTriangle* firstPending;  // triangles added while creating, in order
  PendingTriangle* lastPending;
  MyList<CollisionPlane, false> collisionTriangles;  // one per triangle, in triangle order
  float matrix[16];         // model matrix: stored positions to world
  float inverseMatrix[16];  // as SetMatrix maintains it
  bool built;               // EndCreate has run: the mesh is never created again
  // Whether the stored triangles form a closed surface and which way round (EndCreate,
  // TransformAll): nothing but front faces of a closed surface is ever seen from outside.
  SurfaceFacing facing = SurfaceFacing::kOpen;

 private:
  // 3 * count indices must fit the int count that glDrawElements takes.
  static constexpr uint32_t kMaxTriangles = 0x7FFFFFFFu / 3;

  // Frees the octree, the pending list and the search structures.
  void ReleaseCreation();
  // Each collision plane from its triangle's corners, four at a time.
  void SetCollisionPlanes();
  // Shows "<operation> <when> not supported" under "ERROR".
  static void Refuse(const char* operation, const char* when);

  // GL buffer objects of the arrays once drawn; freed by Clear, with the context current.
  mutable MeshDrawing drawing;

  // The collision triangles' planes as arrays for IsInside, built on first use, dropped
  // whenever the triangles change; and the plane that last put a point outside, tried first
  // since neighbouring points are mostly outside the same plane. Both are written without a
  // lock, so one mesh is asked by one thread at a time; different meshes may be asked on
  // different threads.
  struct PlaneArrays;
  mutable PlaneArrays* planeArrays = nullptr;
  void DropPlaneArrays();

  uint32_t triangleCountPending = 0;
  CornerWelder* welder = nullptr;  // owned; holds the nodes; exists only while creating
};
