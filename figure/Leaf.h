// One part of the figure: a named mesh with its outline renderer and its box. A plain value:
// copies share name, mesh and outline, and only Release (called once by the owning node)
// frees them. Every operation tolerates a leaf without a mesh.
#pragma once

#include "view/Box3.h"
#include "view/V3D.h"

class DynamicMesh;
class OutlineRender;
class PrepareBatch;
class LogSink;

class Leaf {
 public:
  Leaf() = default;
  Leaf(const Leaf&) = default;
  Leaf& operator=(const Leaf&) = default;
  // Frees nothing: see Release.
  virtual ~Leaf() = default;

  // Stores mesh (now owned by this leaf) and a fresh copy of name (the previous name is
  // freed); box becomes the bounds of the mesh's stored positions (empty without a mesh).
  void Set(const char* name, DynamicMesh* mesh);
  // Re-centres the mesh on pivot (its matrix becomes that translation, vertices stay where
  // they are), builds the outline's edge list and measures box again, now pivot-relative.
  // dialog may be null. Without a mesh it does nothing. With a batch only the matrix is set
  // at once; the rest is the batch's, done by its Finish.
  void Prepare(V3D pivot, LogSink* dialog, PrepareBatch* batch = nullptr);
  // The outline's Update with the mesh's matrix.
  void UpdateOutline(const V3D& eye, const V3D& viewDirection, float nearPlane);
  // Whether UpdateOutline would recompute the outline (its matrix or the eye changed).
  bool NeedsOutlineUpdate(const V3D& eye) const;
  // The mesh's Draw, under its own matrix. Needs the GL context current.
  void Draw() const;
  // Draws the current outline lines: red when selected, cyan when highlighted (also when
  // both), in the current colour otherwise; a flagged leaf puts the colour back to black.
  void DrawOutline() const;
  // box when stored, else the bounds of the mesh's positions under its matrix.
  Box3 GetBox(bool stored) const;
  // The mesh's matrix and inverse, owned by the mesh; null without a mesh.
  const float* GetMatrix() const;
  const float* GetInverseMatrix() const;
  // The mesh's SetMatrix (which also refreshes the inverse); nothing without a mesh.
  void SetMatrix(const float* m);
  // Deletes the mesh, then the outline, then the name; all three become null.
  void Release();

  bool selected = false;     // belongs to the selected node: outline drawn red
  bool collision = true;     // takes part in the collision check
  bool highlighted = false;  // marks the end of the selection: outline drawn cyan
  char* name = nullptr;      // owned (new[]) copy of the part name
  DynamicMesh* mesh = nullptr;       // owned
  OutlineRender* outline = nullptr;  // owned; created by Prepare
  Box3 box;  // bounds of the mesh's stored positions
};
