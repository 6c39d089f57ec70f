// The whole figure: owns the tree of parts that LoadFigure makes of the figure file, the
// selection and the key points; its input (FigureInput) turns the left mouse button and F2
// into selection and posing through its PoseTool, and FigureDrawing draws it.
#pragma once

#include <string>
#include <vector>

#include "platform/InputState.h"
#include "figure/MyList.h"
#include "posefile/HandPresets.h"
#include "hierarchy/FigureDrawing.h"
#include "hierarchy/FigureInput.h"
#include "hierarchy/Keypoint.h"
#include "posing/PoseTool.h"
#include "posing/Posing.h"
#include "model/FigureDescription.h"
#include "view/Box3.h"
#include "view/V2D.h"
#include "view/V3D.h"

class Branch;
class Camera;
class DynamicMesh;
class LogSink;

class XMLHierarchy {
 public:
  // Reads the figure file (or a .glb/.gltf character) at path, builds and sets up the tree,
  // and waits for OK in log, the loading log its creator gives (not kept after the
  // constructor). Returns in every case; problems are lines in the log, and the figure is
  // then partial or empty. Relative "source" paths are taken from path's folder.
  XMLHierarchy(const char* path, LogSink& log);
  // Deletes the tree (its parts' meshes with it).
  virtual ~XMLHierarchy();
  XMLHierarchy(const XMLHierarchy&) = delete;
  XMLHierarchy& operator=(const XMLHierarchy&) = delete;

  // The first mesh of the tree whose name equals name in any ASCII letter case; otherwise
  // shows "model "name" not found!" and returns null.
  DynamicMesh* FindMesh(const char* name);

  // The camera whose last view turns the mouse into rays, and the client size in pixels.
  // Until set, Update does no selection or posing (the pose still propagates).
  void SetView(const Camera* viewCamera, int width, int height);
  // One update step: F2, the left button, the posing tool's keys (all read from input), then
  // the root's Update. A drag, press to release, is one undo step.
  void Update(const InputState& input, const V3D& eye, const V3D& viewDirection,
              float nearPlane);
  // Meshes at the grey level, then black outlines under the identity model-view matrix.
  // Needs the GL context current; nothing without a root.
  void Draw(float grey) { drawing.Draw(grey); }
  // The two halves of Draw: the meshes alone, and the outlines alone (their colours set here).
  void DrawModels(float grey) { drawing.DrawModels(grey); }
  void DrawOutlines() { drawing.DrawOutlines(); }
  // The selected node's outlines once more, thin and over everything, so that a selection
  // hidden behind other parts still shows. Needs the GL context current; nothing without a
  // selection.
  void DrawSelectionOnTop() { drawing.DrawSelectionOnTop(); }
  // The selection's rotation rings (when O shows them) over everything, the one under the
  // mouse or dragged highlighted. Needs the GL context current and the view of SetView.
  void DrawRings() { drawing.DrawRings(); }
  // Takes the selection's colours and end marker away (false) or gives them back (true),
  // keeping the selection: for a picture of the figure alone.
  void ShowSelection(bool shown);
  // Every part's world matrix (16 floats each) in tree order, appended to *matrices.
  void AppendPose(std::vector<float>* matrices);
  // Grows box by every part's current box; without a root box stays as it is.
  void GetCurrentBox(Box3* box);
  void SetSelection(Branch* node);
  // Selects the node after the present selection among those the ray crosses, nearest
  // crossing first, else the first of them; nothing crossed clears the selection. Prints the
  // selection ("selection: "NAME"" or "selection: none").
  void SelectByRay(const V3D& origin, const V3D& direction) { input.SelectByRay(origin, direction); }
  // One end drag step towards the mouse (ndc); far (CTRL held) puts the end on the far side.
  void MoveEnd(V2D mouse, bool far = false) { input.MoveEnd(mouse, far); }
  // One axis drag step from previous to mouse (both ndc).
  void RotateAboutAxis(V2D previous, V2D mouse) { input.RotateAboutAxis(previous, mouse); }
  // One ordinary drag step: node gets the trial world matrix, clamped to its limits when they
  // are on, and the pins are solved back; the step is taken back when it makes parts collide
  // that did not before. False when it was taken back.
  bool TryPose(Branch* node, const float* world) { return input.TryPose(node, world); }

  // Every key point of the figure, in file order, where the current pose puts it (brings the
  // world matrices up to date first).
  std::vector<FigureKeypoint> Keypoints();

  // Whether a line of the loading log begins with "Error".
  bool ErrorLogged() const;

  // The posing tool's operations on the selection and the collision switch (see PoseTool).
  bool Undo() { return tool.Undo(); }
  bool Redo() { return tool.Redo(); }
  void ResetNode(Branch* node) { tool.ResetNode(node, collisionsEnabled); }
  void ResetAll() { tool.ResetAll(); }
  void Mirror() { tool.Mirror(current, collisionsEnabled); }
  bool SavePose(const std::string& path) { return tool.SavePose(path); }
  bool LoadPose(const std::string& path) { return tool.LoadPose(path); }
  std::string PosePath() const { return tool.PosePath(); }
  // One of the figure's hand presets (see HandPresets) on the left or right hand.
  bool ApplyHandPreset(const char* name, bool right) {
    return tool.ApplyPartialPose(HandPresetPath(tool.FigurePath(), name, right), collisionsEnabled);
  }
  // A numeric edit of node's turn from its rest pose, one undo step from its first TurnStep to
  // EndTurn (see PoseTool::TurnStep).
  bool TurnStep(Branch* node, const float degrees[3]) {
    return tool.TurnStep(node, degrees, collisionsEnabled);
  }
  void EndTurn() { tool.EndDrag(); }

  Branch* root = nullptr;     // owned
  Branch* current = nullptr;  // the selection
  bool collisionsEnabled = false;
  // The figure as read; its parts' meshes are the tree's. Its sources are the OBJ files the
  // figure file named, as opened (so that nothing overwrites them).
  FigureDescription description;
  // The meshes of the tree, in reading order; the pointers only, the meshes belong to the
  // parts.
  MyList<DynamicMesh*> meshes;
  std::vector<NodeKeypoint> keypoints;  // in their nodes' frames
  const Camera* camera = nullptr;  // not owned
  int clientWidth = 0;
  int clientHeight = 0;
  PoseTool tool;
  FigureInput input{*this};
  FigureDrawing drawing{*this};

 private:
  // A file saved in a pose (Karvel's own glTF files) opens in it, one undo step from rest;
  // a pose that cannot be applied is a line in log and the figure rests.
  void ApplySavedPose(LogSink& log);

  bool errorLogged = false;  // by the loading log
};
