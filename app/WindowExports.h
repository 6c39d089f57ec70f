// The exports asked for in the window, F12's image and F11's pose export (also the panel's
// button): a key marks one, and the next frame writes it before drawing the window's picture.
#pragma once

#include "app/PoseExport.h"

class WindowExports {
 public:
  void RequestImage() { imageRequested = true; }
  void RequestPose() { poseRequested = true; }
  // Whether the next frame writes something (part of what the picture is drawn from: the
  // status line changes).
  bool Pending() const { return imageRequested || poseRequested; }
  // Writes what was asked for at width x height, the window's size, and says where or what
  // failed. The image is drawn into the back buffer, which the frame then draws over. Needs
  // the GL context current.
  void Run(const PoseExportScene& scene, int width, int height);

 private:
  // The view drawn for export, read from the back buffer as a new image file.
  void WriteImage(const PoseExportScene& scene, int width, int height);
  // The pose export folder in the working folder.
  void WritePoseFiles(const PoseExportScene& scene, int width, int height);
  bool imageRequested = false;
  bool poseRequested = false;
};
