// The one scene object the frame loop reaches: client size, the lifecycle operations and the
// mouse-to-device-coordinate conversion. Owns the camera, figure, overlay, shadow, floor and light.
#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "platform/InputState.h"
#include "view/Box3.h"
#include "view/V2D.h"
#include "view/V3D.h"

class XMLHierarchy;
class Camera;
class HelpManager;
class Shadow;
class DynamicMesh;
class LightManager;
class ShadowShader;
class ReferenceImage;
class WindowUi;

class Application {
 public:
  // Created on first use with every reference null and the sizes 0.
  static Application* Instance();

  // Builds the scene and loads the figure of the command line (CurrentOptions). Needs the main
  // window's GL context current.
  void Init();
  // Replaces the figure by the one at path (the loading window as at start-up; an empty figure
  // when it fails), frames it and starts its undo history.
  void OpenFigure(const std::string& path);
  // Points the camera at the figure and sizes the view to it; OpenFigure calls it.
  void FrameFigure();
  // F or Home, and the first half of FrameFigure: the camera framed on the figure's current
  // box from the present view direction. Returns the size framed.
  float FrameView();
  // The main window's client area is now width x height: the view keeps its vertical field
  // of view and its target, the overlay and the screenshots follow.
  void Resize(int width, int height);
  bool Update();
  // The scene, then the help overlay and the in-window interface.
  void Render();
  // The floor, the shadow map and the figure's passes: the view without selection outlines
  // drawn on top and without the overlay (the picture F12 writes, and the backdrop of an
  // in-window message).
  void DrawScene();
  // DrawScene into framebuffer at width x height, as an export sees it: no selection colours,
  // the reference picture only when asked for in exports. The camera keeps its view; its
  // aspect follows the size for this drawing only.
  void DrawSceneInto(unsigned int framebuffer, int width, int height);
  // Asks the next frame for a pose export (F11, the panel's button) into the working folder.
  void RequestPoseExport() { poseExportRequested = true; }
  // The view as an F12 export draws it (no selection colours, no overlay or interface, the
  // reference picture only when it is asked for in exports), read back bottom row first:
  // clientWidth x clientHeight RGB. It draws into the back buffer, which the next frame draws
  // over. Needs the GL context current.
  void ReadExportView(std::vector<unsigned char>* rgb);
  // Releases the scene and deletes the instance. freeFigure false leaves the figure's memory
  // (and its GL buffers) to the operating system, for a process that ends next.
  static void Shutdown(bool freeFigure = true);

  V2D ScreenToNdc(int16_t x, int16_t y) const;
  V2D MouseNdc() const;

  XMLHierarchy* hierarchy = nullptr;  // owned
  Camera* camera = nullptr;           // owned
  HelpManager* help = nullptr;        // owned
  Shadow* shadow = nullptr;           // owned
  DynamicMesh* floor = nullptr;       // owned
  LightManager* light = nullptr;      // owned
  ShadowShader* shader = nullptr;     // owned; null when the fixed passes draw
  WindowUi* ui = nullptr;             // owned
  ReferenceImage* reference = nullptr;  // owned; the picture the user poses against
  int clientWidth = 0;
  int clientHeight = 0;
  float aspect = 0.0f;
  // What the driver reported at Init; without either the scene is drawn without shadows.
  bool hasDepthTexture = false;
  bool hasDepthCompare = false;
  // The pose file of --pose could not be applied (the run goes on in the rest pose).
  bool startPoseFailed = false;
  // Light depth passes run so far: the map is drawn again only when what it shows changed.
  int shadowMapsDrawn = 0;

  // Whether frames are drawn in one shaded pass (GLSL) rather than the fixed three.
  bool UsesShader() const;
  // Appends the numbers a frame is drawn from (view, light, pose, selection, where the
  // outlines were picked from, the overlay's state, a pending image export): equal numbers
  // give the same picture, so the interactive loop draws only when they change.
  void AppendPictureState(std::vector<float>* numbers) const;
  // The next frame draws the light's map again whatever changed.
  void InvalidateShadowMap() { shadowMapValid = false; }

 private:
  // The view keys after the camera's own update; F12 asks the next frame for an image.
  void HandleViewKeys();
  // Writes the back buffer, drawn without the overlay, as a new image file.
  void ExportImage();
  // The scene as an export shows it, into the back buffer.
  void DrawExportScene();
  // The light's depth pass, when the light, the pose or the figure's box changed since the
  // last one (or there was none).
  void UpdateShadowMap(const Box3& box);
  // Writes the pose export folder (the files of PoseExport) and says where, or what failed.
  void ExportPoseFiles();
  // The picture for an F12 export is being drawn.
  bool exporting = false;
  // Where DrawScene draws after the light's pass: 0 the window, else an export's target.
  unsigned int sceneFramebuffer = 0;
  bool poseExportRequested = false;
  // The shadowed surfaces: two fixed-function passes blended by the comparison's alpha, or one
  // pass of the shader; the outlines in both.
  void DrawFixedPasses();
  void DrawShadedPass();

  struct ShadowMapInputs {
    V3D lightDirection;
    Box3 box;
    std::vector<float> pose;
    bool operator==(const ShadowMapInputs& other) const;
  };
  ShadowMapInputs shadowMapInputs;
  // The reference picture stands behind the figure this frame: no floor is drawn.
  bool floorHidden = false;
  bool shadowMapValid = false;

  // The eye and forward the outlines were last picked from (zero before the first update step).
  V3D outlineEye = kZero;
  V3D outlineForward = kZero;

  KeyEdge frontKey, rightKey, topKey, projectionKey, exportKey, frameKey, poseExportKey;
  bool exportRequested = false;
};
