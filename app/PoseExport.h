// One export of the current pose for the tools that come after it: a new folder named after
// the figure and the time, holding the view, its mask, depth and normal maps, the key points
// (pose.json, pose-controlnet.json, skeleton.png), pose.bvh and pose.glb, all from the
// scene's camera at one size. Drawn offscreen: the window's picture is not touched.
#pragma once

#include <functional>
#include <string>

#include "app/SceneRenderer.h"

// What an export works on; none of it owned.
struct PoseExportScene {
  SceneRenderer* renderer = nullptr;  // draws the view
  SceneParts parts;
  // The open figure's own file: the folder is named after it, and its pose library is the
  // sequence's.
  std::string figurePath;
  // The pose file the figure started in: a single export's folder is named after it instead;
  // empty when there is none.
  std::string posePath;
  // An update step with nothing pressed, after a pose of the sequence is read: it brings the
  // world matrices and the outlines to that pose.
  std::function<void()> settle;
};

struct PoseExportResult {
  bool ok = false;
  std::string folder;  // the folder made (also when a file in it failed)
  std::string error;   // what failed, for the user
};

// Makes parent (and its missing parents), a new folder in it, and writes every file at
// width x height. Needs the GL context current.
PoseExportResult ExportPose(const PoseExportScene& scene, const std::string& parent, int width,
                            int height);
// Every pose of the figure's library, in its order, as numbered frames of one new folder
// "<figure>-poses-YYYYMMDD-HHMMSS": each export file with "-0001", "-0002" ... before its
// ending (pose.bvh left out), poses.bvh with one frame per pose, and poses.txt naming the
// pose of each frame. A pose that cannot be read is left out and named in the error (the
// others are written). The figure keeps the last pose.
PoseExportResult ExportPoseSequence(const PoseExportScene& scene, const std::string& parent,
                                    int width, int height);
