// The one scene object the frame loop reaches: client size, the lifecycle operations, the
// update step and the frame's order, and the mouse-to-device-coordinate conversion. Owns the
// camera, figure, overlay, light, reference picture and the scene renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PoseExport.h"
#include "app/SceneRenderer.h"
#include "app/WindowExports.h"
#include "platform/InputState.h"
#include "view/V2D.h"
#include "view/V3D.h"

struct Options;
class XMLHierarchy;
class Camera;
class HelpManager;
class LightManager;
class ReferenceImage;
class WindowUi;

class Application {
 public:
  // Created on first use with every reference null and the sizes 0; its update steps read
  // the program's input state.
  static Application* Instance();
  // input is what each update step reads; it must outlive the Application.
  explicit Application(InputState& input);

  // Builds the scene and loads the figure of the options (with their pose and reference
  // picture, pipeline and settings rule). Needs the main window's GL context current.
  void Init(const Options& options);
  // Replaces the figure by the one at path (the loading window as at start-up; an empty figure
  // when it fails), frames it and starts its undo history.
  void OpenFigure(const std::string& path);
  // Points the camera at the figure and sizes the view to it; OpenFigure calls it.
  void FrameFigure();
  // Home, and the first half of FrameFigure: the camera framed on the figure's current
  // box from the present view direction. Returns the size framed.
  float FrameView();
  // F: the selected part and what hangs below it, framed from the present view direction with
  // the figure's clipping planes; the whole figure (FrameView) when nothing is selected.
  void FrameSelection();
  // After a pose was read: frames the figure again only when some of it would be outside the
  // picture.
  void KeepFigureInView();
  // The camera's orbit pivot for this step: the selection's centre while it orbits about it.
  void SetOrbitPivot();
  // The main window's client area is now width x height: the view keeps its vertical field
  // of view and its target, the overlay and the screenshots follow.
  void Resize(int width, int height);
  bool Update();
  // The exports asked for, then the scene, then the help overlay and the in-window interface.
  void Render();
  // The floor, the shadow map and the figure's passes: the view without selection outlines
  // drawn on top and without the overlay (the backdrop of an in-window message).
  void DrawScene();
  // Asks the next frame for a pose export (F11, the panel's button) into the working folder.
  void RequestPoseExport() { exports.RequestPose(); }
  // The view as an F12 export draws it (no selection colours, no overlay or interface, the
  // reference picture only when it is asked for in exports), read back bottom row first:
  // clientWidth x clientHeight RGB. It draws into the back buffer, which the next frame draws
  // over. Needs the GL context current.
  void ReadExportView(std::vector<unsigned char>* rgb);
  // What the scene's drawings show.
  SceneParts Parts() const { return {hierarchy, camera, light, reference}; }
  // What an export from the window works on: the open figure, named after its own file (or
  // the pose it started in).
  PoseExportScene ExportScene();
  // Releases the scene and deletes the instance. freeFigure false leaves the figure's memory
  // (and its GL buffers) to the operating system, for a process that ends next.
  static void Shutdown(bool freeFigure = true);

  V2D ScreenToNdc(int16_t x, int16_t y) const;
  V2D MouseNdc() const;

  XMLHierarchy* hierarchy = nullptr;  // owned
  Camera* camera = nullptr;           // owned
  HelpManager* help = nullptr;        // owned
  LightManager* light = nullptr;      // owned
  WindowUi* ui = nullptr;             // owned
  ReferenceImage* reference = nullptr;  // owned; the picture the user poses against
  SceneRenderer* renderer = nullptr;  // owned; floor, shadow map and passes
  int clientWidth = 0;
  int clientHeight = 0;
  float aspect = 0.0f;
  // The pose file of --pose could not be applied (the run goes on in the rest pose).
  bool startPoseFailed = false;
  // The open figure's file, and the pose file it started in (empty when none, or once another
  // figure opened): an export is named after them.
  std::string figurePath;
  std::string startPosePath;

  // Whether frames are drawn in one shaded pass (GLSL) rather than the fixed three.
  bool UsesShader() const { return renderer && renderer->UsesShader(); }
  // Appends the numbers a frame is drawn from (view, light, pose, selection, where the
  // outlines were picked from, the overlay's state, a pending image export): equal numbers
  // give the same picture, so the interactive loop draws only when they change.
  void AppendPictureState(std::vector<float>* numbers) const;
  // The next frame draws the light's map again whatever changed.
  void InvalidateShadowMap() { renderer->InvalidateShadowMap(); }

 private:
  // Every key edge of the scene: the view keys after the camera's own update, F12 and F11.
  void HandleViewKeys();

  InputState& input;
  WindowExports exports;

  // The eye and forward the outlines were last picked from (zero before the first update step).
  V3D outlineEye = kZero;
  V3D outlineForward = kZero;

  KeyEdge frontKey, rightKey, topKey, projectionKey, exportKey, frameKey, poseExportKey;
  KeyEdge homeKey;
  // The figure's count of poses read when the last step looked (see KeepFigureInView).
  int seenPoseLoads = 0;
};
