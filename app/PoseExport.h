// One export of the current pose for the tools that come after it: a new folder named after
// the figure and the time, holding the view, its mask, depth and normal maps, the key points
// (pose.json, pose-controlnet.json, keypoints-coco.json, skeleton.png), pose.bvh and
// pose.glb, all from the scene's camera at one size. Drawn offscreen: the window's picture is
// not touched.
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
  // The folder put in place: whole (every file written and synced), or empty when the export
  // failed and nothing of it was left.
  std::string folder;
  std::string error;  // what failed (which file, why) and what was left, for the user
};

// Makes parent (and its missing parents) and writes every file at width x height into a
// temporary folder in it, renamed into place once all are whole; on failure it is removed.
// A size beyond the export limit is refused before anything is made. Needs the GL context
// current.
PoseExportResult ExportPose(const PoseExportScene& scene, const std::string& parent, int width,
                            int height);
// Every pose of the figure's library, in its order, as numbered frames of one new folder
// "<figure>-poses-YYYYMMDD-HHMMSS": each export file with "-0001", "-0002" ... before its
// ending (pose.bvh left out), poses.bvh with one frame per pose, and poses.txt naming the
// pose of each frame, built like a single export and put in place whole. A pose that cannot
// be read is left out and named in the error (the folder, with the others, is put in place);
// a file that cannot be written fails the whole sequence. The figure keeps the last pose.
PoseExportResult ExportPoseSequence(const PoseExportScene& scene, const std::string& parent,
                                    int width, int height);
