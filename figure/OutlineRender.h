// Builds a part's candidate outline edges once and picks the visible ones each step (border,
// hard and silhouette edges), in figure coordinates; drawing colour and width are the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "figure/MyList.h"
#include "view/V3D.h"

class DynamicMesh;
class LogSink;

class OutlineRender {
 public:
  // One candidate edge, in the mesh's own (pivot-relative) coordinates.
  struct MyLine {
    V3D vertex[2];      // end points, in the order of the face that first added the edge
    V3D normal[2];      // that face's vertex normals at the two end points
    V3D faceNormal[2];  // unit normals of the first and second face; zero means no face
    V3D middle;         // mid point of the end points

    // Equal when the end points agree within 0.001 per coordinate, in either order.
    bool operator==(const MyLine& other) const;
  };

  OutlineRender();
  // Frees every line, then the vertex array.
  virtual ~OutlineRender();
  OutlineRender(const OutlineRender&) = delete;
  OutlineRender& operator=(const OutlineRender&) = delete;

  // Builds lines from every triangle of mesh (the earlier lines go); dialog (may be null)
  // gets the log line and one position per triangle. Room for the end points comes with the
  // first Update.
  void CreateLineList(const DynamicMesh* mesh, LogSink* dialog);
  // The log line and range CreateLineList gives dialog (nothing when null) before its work.
  static void LogStart(const DynamicMesh* mesh, LogSink* dialog);
  // The edge rules for one more face on the edge {a, b} of line (a is the face's end point
  // that normalA belongs to): an always-drawn line stays so, a third face makes it always
  // drawn, a coplanar second face removes it (returns false), another second face makes it
  // a silhouette candidate, or always drawn when the shading breaks at vertex[0].
  static bool AddFace(MyLine& line, V3D a, V3D normalA, V3D normalB, V3D faceNormal);
  // Resets the output once lines is complete; call it after changing lines by hand.
  void FinishLines();
  // Writes the drawn edges' end points under matrix (the mesh's world matrix) into vertices:
  // border and hard edges always, smooth ones on the silhouette seen from eye. The last two
  // arguments are carried along unused. Keeps the previous output when neither matrix nor
  // eye changed since the last call.
  void Update(const float* matrix, const V3D& eye, const V3D& viewDirection, float nearPlane);
  // Whether Update with these arguments would compute anything (it keeps its output else).
  bool NeedsUpdate(const float* matrix, const V3D& eye) const;
  // Update as a plain walk of lines with one edge at a time: the reference the arrays of
  // Update are checked against.
  void UpdateByWalk(const float* matrix, const V3D& eye);
  // One GL_LINES draw of the current end points, nothing when there are none. Expects the
  // identity model-view matrix; leaves the vertex array enabled. Needs the GL context current.
  void Draw() const;

  MyList<MyLine, false> lines;  // the candidate edges, built once
  int32_t vertexCount = 0;  // end points in vertices: two per drawn edge
  V3D* vertices = nullptr;  // owned; room for two end points per line; null until updated

 private:
  // CreateLineList's work on an empty list: each edge is looked up through the mesh's vertex
  // numbers, finding what a walk of the list from the front would.
  void BuildFromIndices(const DynamicMesh* mesh, LogSink* dialog);
  // Room for two end points per line in vertices.
  void MakeRoom();

  int32_t lineCount = 0;  // lines in the list when it was last finished
  int32_t capacity = 0;   // end points vertices has room for

  // The lines as arrays for Update: the silhouette candidates (two faces) apart from the
  // always-drawn lines, each with its place in the list so that the output keeps list order.
  struct Arrays {
    std::vector<float> middle[3], face0[3], face1[3];  // candidates, one array per coordinate
    std::vector<V3D> candidateEnds;  // two per candidate
    std::vector<uint32_t> candidatePlace;
    std::vector<V3D> alwaysEnds;     // two per always-drawn line
    std::vector<uint32_t> alwaysPlace;
    std::vector<uint8_t> drawn;      // per candidate, written by each Update
    std::vector<V3D> alwaysWorld;    // alwaysEnds under alwaysMatrix
    float alwaysMatrix[16] = {};
    bool alwaysValid = false;
  };
  void BuildArrays();
  std::unique_ptr<Arrays> arrays;  // null until the first update
  bool arraysValid = false;

  // What the last Update saw; its output stays valid while both are unchanged.
  bool updated = false;
  float lastMatrix[16] = {};
  V3D lastEye = kZero;
};
