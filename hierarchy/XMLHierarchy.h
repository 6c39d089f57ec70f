// The whole figure: reads the figure file with Expat into the tree of parts and owns that
// tree; turns the left mouse button and F2 into selection and posing each update step, and
// the posing tool's keys into undo, redo, reset, mirror and pose files.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/InputState.h"
#include "figure/MyList.h"
#include "hierarchy/JointLimits.h"
#include "hierarchy/NodeNames.h"
#include "hierarchy/PoseHistory.h"
#include "hierarchy/Posing.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"
#include "view/V2D.h"
#include "view/V3D.h"

class Branch;
class Camera;
class DynamicMesh;
struct XML_ParserStruct;

class XMLHierarchy {
 public:
  // model/group elements nested deeper than this are refused (the tree recurses).
  static constexpr int kMaxDepth = 1000;
  static constexpr int kBlockSize = 1024;

  // Reads the figure file at path, builds and sets up the tree, and waits for OK in the
  // loading window. Returns in every case; problems are lines in the log, and the figure is
  // then partial or empty. Relative "source" paths are taken from path's folder.
  explicit XMLHierarchy(const char* path);
  // Deletes the tree (its parts' meshes with it) and closes the loading window.
  virtual ~XMLHierarchy();
  XMLHierarchy(const XMLHierarchy&) = delete;
  XMLHierarchy& operator=(const XMLHierarchy&) = delete;

  // Expat's element handlers; hierarchy is the XMLHierarchy being loaded.
  static void StartElement(void* hierarchy, const char* name, const char** attributes);
  static void EndElement(void* hierarchy, const char* name);
  // The first loaded mesh whose name equals name in any ASCII letter case; otherwise shows
  // "model "name" not found!" and returns null.
  DynamicMesh* FindMesh(const char* name);

  // The camera whose last view turns the mouse into rays, and the client size in pixels.
  // Until set, Update does no selection or posing (the pose still propagates).
  void SetView(const Camera* viewCamera, int width, int height);
  // One update step: F2, the left button (reads inputState), the posing tool's keys, then the
  // root's Update. A drag, press to release, is one undo step.
  void Update(const V3D& eye, const V3D& viewDirection, float nearPlane);
  // Meshes at the grey level, then black outlines under the identity model-view matrix.
  // Needs the GL context current; nothing without a root.
  void Draw(float grey);
  // Grows box by every part's current box; without a root box stays as it is.
  void GetCurrentBox(Box3* box);
  void SetSelection(Branch* node);
  // Selects the node after the present selection among those the ray crosses (pre-order),
  // else the first of them; nothing crossed clears the selection.
  void SelectByRay(const V3D& origin, const V3D& direction);
  // One end drag step towards the mouse (ndc); CTRL held puts the end on the far side.
  void MoveEnd(V2D mouse);
  // One axis drag step from previous to mouse (both ndc).
  void RotateAboutAxis(V2D previous, V2D mouse);

  // Whether a line of the loading log begins with "Error".
  bool ErrorLogged() const;

  // The posing tool. Each operation that changes the pose is one undo step; with collisions
  // on, a reset or mirror that would push parts into each other is taken back.
  bool Undo();
  bool Redo();
  // node's local back to the rest pose (its subtree follows); nothing for null.
  void ResetNode(Branch* node);
  void ResetAll();
  // The selection's rotation relative to its parent onto its counterpart, mirrored across
  // the symmetry plane; a line on standard output says why when nothing happens.
  void Mirror();
  // Writes the pose (atomically); reads one and applies all of it, or reports the problem
  // (standard error and, interactively, a box) and changes nothing.
  bool SavePose(const std::string& path);
  bool LoadPose(const std::string& path);
  // "<figure name>.pose" beside the figure file.
  std::string PosePath() const;
  // Every node in pre-order, and the rest pose of each, taken after loading (null for a node
  // that is not in the tree).
  const std::vector<Branch*>& Nodes() const { return nodes; }
  const float* RestLocal(Branch* node) const;

  Branch* root = nullptr;     // owned
  Branch* current = nullptr;  // while reading the innermost open node, then the selection
  bool collisionsEnabled = false;
  LeftButtonState leftButton;  // pressX/pressY, lastX/lastY, leftWasDown, dragging, axisMode
  bool f2WasDown = false;
  XML_ParserStruct* parser = nullptr;  // freed when reading ends
  ProgressLogDialog progress;
  // Every mesh read, in reading order; the pointers only, the meshes belong to the parts.
  // After loading it holds the meshes of the tree.
  MyList<DynamicMesh*> meshes;
  const Camera* camera = nullptr;  // not owned
  int clientWidth = 0;
  int clientHeight = 0;
  PoseHistory history;
  // The figure's plane of symmetry: through the root's rest pivot, normal to the left-right
  // axis that the counterparts' rest pivots give.
  V3D symmetryPoint = kZero;
  V3D symmetryNormal = kAxisY;
  // The limits elements read, by node (only nodes of the tree once loaded).
  std::unordered_map<Branch*, JointLimits> limits;

 private:
  void Load(const char* path);
  void OnStart(const char* name, const char** attributes);
  void OnEnd(const char* name);
  void StartModel(const char** attributes);
  void StartGroupMember(const char** attributes);
  void StartDirection(const char** attributes);
  void StartLimits(const char** attributes);
  void EndNode(const char* name);
  int Line() const;
  std::string SourcePath(const char* source) const;
  // Tries the trial world matrix on the selection; takes it back when it collides. False when
  // it was taken back.
  bool TryPose(Branch* node, const float* world);
  // The same with a local matrix.
  bool TryLocal(Branch* node, const float* local);
  void HandlePoseKeys();
  // Applies changes (after matrices), records them as one step and refreshes the matrices.
  void ApplyStep(const std::vector<PoseChange>& changes);
  void CaptureRestPose();
  // After a failed read: every node built so far and every mesh go.
  void DiscardAll();
  // After set-up: dropped subtrees and meshes that no part names go.
  void ReleaseUnused();

  std::string folder;  // of the figure file, with its trailing '/'; empty for the working one
  std::unordered_set<const DynamicMesh*> claimed;  // meshes a part owns
  std::vector<Branch*> discarded;  // dropped or replaced subtrees, freed after loading
  int depth = 0;       // open model and group elements
  int skipLevels = 0;  // open elements inside a refused one

  std::string figurePath;
  std::vector<Branch*> nodes;
  NodeIndex index;  // of nodes by name
  struct Rest {
    float local[16];
    V3D pivot;
  };
  std::unordered_map<Branch*, Rest> rest;
  // The drag in progress: its node and that node's local before the first accepted step.
  Branch* dragNode = nullptr;
  float dragBefore[16];
  KeyEdge zKey, yKey, sKey, lKey, rKey, mKey;
};
