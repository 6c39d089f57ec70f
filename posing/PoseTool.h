// The posing tool on a loaded figure: the operations (drags, IK, curl, resets, mirror, undo,
// pins and limits) over one PoseStep, with its keys (PoseKeys) and pose files (PoseFiles).
// XMLHierarchy owns it and hands it the selection, the collision switch and the input of each
// step; it never owns the tree.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/InputState.h"
#include "figure/Collision.h"
#include "figure/ContactSet.h"
#include "posing/DragRefusals.h"
#include "ik/ChainSolver.h"
#include "ik/JointLimits.h"
#include "figure/NodeNames.h"
#include "posing/Pins.h"
#include "posefile/PoseFile.h"
#include "posing/PoseFiles.h"
#include "posing/PoseHistory.h"
#include "posing/PoseKeys.h"
#include "posing/PoseStep.h"
#include "view/V2D.h"
#include "view/V3D.h"

class Branch;
class Camera;

class PoseTool {
 public:
  // figurePath names the figure file; pose files go beside it.
  explicit PoseTool(const std::string& figurePath);
  PoseTool(const PoseTool&) = delete;
  PoseTool& operator=(const PoseTool&) = delete;

  // Takes the tree below root (not owned, may be null) as it stands now as the rest pose, and
  // finds its nodes' names and the plane of symmetry; limits go on when limits has any. Call
  // once the figure is set up and limits is filled.
  void CaptureRestPose(Branch* root);

  // The tool keys of one step (press edges). Keys that change the pose wait while the left
  // button is held, so that a drag stays one step. selection may be null.
  void HandleKeys(const InputState& input, Branch* selection, bool collisions);
  // Before each step of a drag of node: the first one keeps every local, so that the whole
  // drag (with the pins it moves) becomes one undo step at EndDrag. Nothing happens after the
  // drag's first step.
  void DragStep(Branch* node);
  // The left button is up: whatever the drag changed is one step (none when every step was
  // refused or degenerate).
  void EndDrag();
  // One step of a numeric edit of node's turn from its rest pose (see RestTurn): like a drag
  // step, so that an edit, from its first step to EndDrag, is one undo step. False when the
  // turn was refused (collisions) or node has no rest pose.
  bool TurnStep(Branch* node, const float degrees[3], bool collisions);
  // Curling a finger (CTRL+SHIFT drag on its base, see CurlChain): whether node is a finger's
  // base, how far it is curled (its own x turn as a fraction of the full curl), and one step
  // of the curl to fraction (clamped to 0..1) for every joint of the chain at once, like a
  // drag step. False when node cannot curl or the step was refused (collisions).
  bool CanCurl(Branch* node) const;
  float CurlFraction(Branch* node) const;
  bool CurlStep(Branch* node, float fraction, bool collisions);
  // A pose file that names some nodes only (a hand preset) over the present pose, as one
  // undo step; the pins stay, and so does where each node's joint sits on its parent (the
  // file gives the turns: a preset fits a hand of any size). With collisions on it is taken back when it makes parts collide
  // that did not before. False, with the reason on standard output or error, when it was
  // not applied.
  bool ApplyPartialPose(const std::string& path, bool collisions);

  // One IK drag step of node with IK on: its pivot goes toward the target that the mouse puts
  // in the camera-facing plane (alongView: nearer or farther), keeping its world orientation;
  // the root moves instead of turning. False when node has no chain to turn (the caller drags
  // it the ordinary way); true otherwise, whether or not the step was taken back.
  bool IkDragStep(Branch* node, const Camera& camera, V2D previous, V2D mouse, bool alongView,
                  bool collisions, DragRefusals* refusals = nullptr);
  // One step of an ALT drag of node with IK on: the middle of its two-node chain (the elbow
  // for a hand) swings about the line from the upper pivot to node's pivot by half a turn per
  // window width of the mouse's travel from previous, node's pivot and world orientation
  // staying. False when node has no two-node chain (the caller drags it as without ALT).
  bool IkSwingStep(Branch* node, V2D previous, V2D mouse, bool collisions,
                   DragRefusals* refusals = nullptr);
  // The contacts carried through a drag go (F2 was pressed: the pose may have changed).
  void ClearContacts() { step.ClearContacts(); }

  // Each operation that changes the pose is one undo step; with collisions on, a reset or a
  // mirror that would push parts into each other is taken back.
  bool Undo();
  bool Redo();
  // node's local back to the rest pose (its subtree follows); nothing for null.
  void ResetNode(Branch* node, bool collisions);
  void ResetAll();
  // selection's rotation relative to its parent onto its counterpart, mirrored across the
  // symmetry plane; a line on standard output says why when nothing happens.
  void Mirror(Branch* selection, bool collisions);
  // node turned by radians (right-handed) about the unit world axis through its pivot, as one
  // undo step (with its mirrored counterpart when symmetry is on); false when it was refused
  // or node has no world matrix.
  bool TurnAbout(Branch* node, V3D axis, float radians, bool collisions);
  // With symmetry on, the pose change made since the pose step's Begin count was
  // beginsBefore mirrored onto the counterparts of the nodes it changed (see MirrorChanges),
  // within the same undo step; nothing when no change was begun since.
  void MirrorLive(size_t beginsBefore, bool collisions, DragRefusals* refusals);
  // Writes the pose (atomically); reads one and applies all of it, or reports the problem
  // (standard error and, interactively, a box) and changes nothing.
  bool SavePose(const std::string& path);
  bool LoadPose(const std::string& path);
  // A pose file's text applied as LoadPose applies the file, one undo step; false with
  // *error and nothing changed when it does not fit the figure. Says nothing itself.
  bool ApplyPoseText(const std::string& text, std::string* error);
  // How many poses LoadPose and ApplyPoseText applied: the view looks whether the figure is
  // still in the picture after each.
  int poseLoads = 0;
  // "<figure name>.pose" beside the figure file, and the folder of its named poses.
  std::string PosePath() const { return files.PosePath(); }
  // See PoseFiles::SetBundledFolder.
  void SetBundledFolder(const std::string& folder) { files.SetBundledFolder(folder); }
  const std::string& FigurePath() const { return files.FigurePath(); }
  // The library folder is "<figure name>.poses" unless the figure names one beside it.
  std::string LibraryFolder() const { return files.LibraryFolder(libraryName); }
  // The named poses as the user sees them, bundledFolder the program's (PoseFiles::Library).
  PoseLibrary Library(const std::string& bundledFolder) const {
    return files.Library(libraryName, bundledFolder);
  }
  // Whether the pose changed since it was last read from or written to a file (or, before
  // that, since the rest pose), and saying that the present one is saved elsewhere.
  bool PoseUnsaved() const { return files.Unsaved(); }
  void MarkPoseSaved() { files.MarkSaved(); }
  std::string libraryName;
  // The present pose (and pins) as a pose file's text.
  std::string PoseText() const;
  // P: pins or unpins node (a line on standard output says which); SHIFT+P: every pin goes.
  void TogglePin(Branch* node);
  void ClearPins();
  // I and J; the switches' state as the status shows it ("IK on  limits on  pins 2").
  // G: the figure dropped onto the floor (see PoseStep::DropToFloor); a line says where.
  void DropToFloor();
  void ToggleIk();
  void ToggleLimits();
  // The symmetry switch (X): every pose change is mirrored live onto the other side.
  void ToggleSymmetry();
  std::string StatusText() const;

  // Every node in pre-order, and the rest pose of each (null for a node not in the tree).
  const std::vector<Branch*>& Nodes() const { return nodes; }
  const float* RestLocal(Branch* node) const;
  // The rest pivot of node (zero for a node not in the tree), the root and the names.
  V3D RestPivot(Branch* node) const;
  Branch* Root() const { return root; }
  const NodeIndex& Index() const { return index; }

  PoseHistory history;
  // The figure's plane of symmetry: through the root's rest pivot, normal to the left-right
  // axis that the counterparts' rest pivots give.
  V3D symmetryPoint = kZero;
  V3D symmetryNormal = kAxisY;
  // The figure file's joint limits, by node of the tree.
  std::unordered_map<Branch*, JointLimits> limits;
  bool ikEnabled = false;      // a left drag moves the pivot by IK; off at start
  bool limitsEnabled = false;  // pose changes are clamped to limits; on when the figure has any
  bool symmetryEnabled = false;  // pose changes are mirrored onto the other side; off at start
  ChainSolver solver;
  Pins pins;
  // Every pose change goes through it (after the members it works on).
  PoseStep step{solver, pins, history, limitsEnabled};

 private:
  // Sets node's local; with collisions on takes it back when it makes parts collide that did
  // not before. False when it was taken back.
  bool TryLocal(Branch* node, const float* local, bool collisions);
  void Announce() const;

  Branch* root = nullptr;  // not owned
  std::vector<Branch*> nodes;
  NodeIndex index;  // of nodes by name
  struct Rest {
    float local[16];
    V3D pivot;
  };
  std::unordered_map<Branch*, Rest> rest;
  PoseKeys keys;
  PoseFiles files;
  // The pose step's Begin count after the last live mirror.
  size_t mirroredAt = 0;
  // The IK drag's target: set at its first step from the dragged pivot.
  bool targetSet = false;
  V3D dragTarget = kZero;
};
