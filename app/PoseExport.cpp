// The export's folder and the order of its passes: view, then the figure alone for normals
// and depth, then what is computed from them.
#include "app/PoseExport.h"

#include <cstdio>
#include <vector>

#include "app/BundledData.h"
#include "export/BvhWriter.h"
#include "export/CocoKeypoints.h"
#include "export/DepthImage.h"
#include "export/ExportFolder.h"
#include "export/ExportFramebuffer.h"
#include "export/ExportSize.h"
#include "export/FigureSkeleton.h"
#include "export/GlbWriter.h"
#include "export/KeypointDetection.h"
#include "export/KeypointOcclusion.h"
#include "export/Keypoints3d.h"
#include "export/NormalShader.h"
#include "export/PoseJson.h"
#include "export/SkeletonImage.h"
#include "platform/AtomicFile.h"
#include "posefile/PoseLibrary.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/GL.h"
#include "platform/GlStateScope.h"
#include "platform/Png.h"
#include "view/Camera.h"
#include "view/ViewSizeScope.h"

namespace {
// The view is drawn with as many samples as the window's usual multisampling.
constexpr int kViewSamples = 4;

// Gray values of the mask (255 where the figure covers) as RGB, top row first.
std::vector<uint8_t> MaskRgb(const DepthImage& depth) {
  std::vector<uint8_t> rgb(depth.eyeDepth.size() * 3, 0);
  for (int y = 0; y < depth.height; ++y) {
    for (int x = 0; x < depth.width; ++x) {
      if (!depth.Covered(x, y)) continue;
      const size_t i = (static_cast<size_t>(y) * depth.width + x) * 3;
      rgb[i] = rgb[i + 1] = rgb[i + 2] = 255;
    }
  }
  return rgb;
}

class Export {
 public:
  // frame: "" for a single export, else "-0001" ... put before each file's ending.
  Export(const PoseExportScene& scene, std::string folder, int width, int height,
         std::string frame = "")
      : scene(scene), figure(*scene.parts.figure), folder(std::move(folder)), width(width),
        height(height), frame(std::move(frame)) {}

  // The pictures and key points, then (with withBvh) pose.bvh, then the glTF file.
  bool Run(bool withBvh) {
    joints = CollectSkeleton(figure.root, figure.tool);
    return View() && FigurePasses() && Keypoints() && SkeletonPicture() &&
           (!withBvh || WriteText("pose.bvh", BvhText({joints}, Axes()))) && Glb();
  }
  // The frame and units the 3D files are written in.
  ExportAxes Axes() const { return ExportAxes{figure.description.metresPerUnit}; }
  // The figure's nodes as Run found them.
  const std::vector<SkeletonJoint>& Joints() const { return joints; }
  // Each file is synced and checked on its own: the folder is put in place only when all are.
  bool WriteText(const char* name, const std::string& bytes) {
    std::string reason;
    if (WriteFileAtomically(folder + "/" + FileName(name), bytes, &reason)) return true;
    return Fail("\"" + FileName(name) + "\": " + reason);
  }
  std::string error;

 private:
  // name with the frame put before its ending: "view.png" becomes "view-0001.png".
  std::string FileName(const char* name) const {
    const std::string plain = name;
    const size_t dot = plain.rfind('.');
    return plain.substr(0, dot) + frame + plain.substr(dot);
  }

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  bool WritePicture(const char* name, const std::vector<uint8_t>& rgb, bool bottomUp) {
    std::string bytes, reason;
    if (!EncodePng(width, height, rgb.data(), bottomUp, &bytes, &reason)) {
      return Fail("\"" + FileName(name) + "\": cannot encode: " + reason);
    }
    return WriteText(name, bytes);
  }

  bool View() {
    ExportFramebuffer target;
    if (!target.Create(width, height, kViewSamples) && !target.Create(width, height, 0)) {
      return Fail("no offscreen picture of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels can be made");
    }
    scene.renderer->DrawExport(scene.parts, target.Id(), width, height);
    std::vector<uint8_t> rgb;
    target.ReadRgb(&rgb);
    return WritePicture("view.png", rgb, true);
  }

  // The figure alone, floor and background black: normals in colour, depth for the depth map,
  // the mask and the key points' occlusion.
  bool FigurePasses() {
    ExportFramebuffer target;
    if (!target.Create(width, height, 0)) return Fail("no offscreen picture can be made");
    NormalShader shader;
    if (!shader.Create()) return Fail("the normal map cannot be drawn");
    std::vector<uint8_t> normals;
    std::vector<float> buffer;
    Camera& camera = *scene.parts.camera;
    {
      // The window's frame goes on with its own target, view and state.
      GlStateScope kept(kGlFramebuffer | kGlViewport | kGlClearColour | kGlEnables);
      ViewSizeScope size(camera, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, target.Id());
      glViewport(0, 0, width, height);
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      // The pass's colours are the normals: no blending with what is behind, no textures.
      glDisable(GL_BLEND);
      glDisable(GL_TEXTURE_2D);
      camera.Apply();
      shader.Begin(camera);
      figure.DrawModels(1.0f);
      shader.End();
      target.ReadRgb(&normals);
      target.ReadDepth(&buffer);
      depth = DepthFromBuffer(buffer, width, height, camera.zNear, camera.zFar,
                              camera.orthographic);
      view = camera;
    }
    if (!WritePicture("normal.png", normals, true)) return false;
    if (!WritePicture("mask.png", MaskRgb(depth), false)) return false;
    const std::vector<uint8_t> grey = DepthGrey8(depth);
    std::string bytes, reason;
    if (!EncodeGreyPng8(width, height, grey.data(), &bytes, &reason)) {
      return Fail("\"" + FileName("depth.png") + "\": cannot encode: " + reason);
    }
    if (!WriteText("depth.png", bytes)) return false;
    const std::vector<uint16_t> fine = DepthGrey16(depth);
    if (!EncodeGreyPng16(width, height, fine.data(), &bytes, &reason)) {
      return Fail("\"" + FileName("depth16.png") + "\": cannot encode: " + reason);
    }
    return WriteText("depth16.png", bytes);
  }

  bool Keypoints() {
    const std::vector<FigureKeypoint> posed = figure.Keypoints();
    const KeypointOcclusion occlusion(figure.root);
    points = DetectKeypoints(posed, view, width, height, occlusion);
    return WriteText("pose.json", OpenPoseJson(points, width, height, BodyKeypoints3d(posed, Axes()))) &&
           WriteText("pose-controlnet.json", ControlNetPoseJson(points, width, height)) &&
           WriteText("keypoints-coco.json", CocoKeypointsJson(points, MeasureMask(depth),
                                                              FileName("view.png"), width, height));
  }

  bool SkeletonPicture() {
    const RgbImage skeleton = DrawSkeleton(points, width, height);
    return WritePicture("skeleton.png", skeleton.rgb, false);
  }

  bool Glb() {
    std::string bytes, reason;
    if (!EncodeGlb(joints, &figure.description, &bytes, &reason)) {
      return Fail("\"" + FileName("pose.glb") + "\": cannot encode: " + reason);
    }
    return WriteText("pose.glb", bytes);
  }

  const PoseExportScene& scene;
  XMLHierarchy& figure;
  std::string folder;
  int width, height;
  std::string frame;
  DepthImage depth;
  Camera view;  // the camera as the export pictures saw it
  std::vector<DetectedPoint> points;
  std::vector<SkeletonJoint> joints;  // collected once, for the BVH and the glTF files
};

// Why scene cannot be exported at width x height, before anything is drawn; empty when it can.
std::string ExportProblem(const PoseExportScene& scene, int width, int height) {
  if (!scene.renderer || !scene.parts.figure || !scene.parts.camera) {
    return "there is no figure to export";
  }
  return ExportSizeProblem(width, height, LargestExportSide());
}

// A failed export's message: what failed, and that its folder went with it.
std::string NothingLeft(const std::string& what, const std::string& parent, ExportFolder& folder) {
  std::string reason;
  if (!folder.Discard(&reason)) return what + "; " + reason;
  return what + "; nothing of it was left in \"" + (parent.empty() ? "." : parent) + "\"";
}
}  // namespace

PoseExportResult ExportPose(const PoseExportScene& scene, const std::string& parent, int width,
                            int height) {
  PoseExportResult result;
  result.error = ExportProblem(scene, width, height);
  if (!result.error.empty()) return result;
  const std::string& namedAfter = scene.posePath.empty() ? scene.figurePath : scene.posePath;
  ExportFolder folder;
  if (!folder.Begin(parent, ExportBaseName(namedAfter), &result.error)) {
    result.error = NothingLeft(result.error, parent, folder);
    return result;
  }
  Export pass(scene, folder.Partial(), width, height);
  if (!pass.Run(true) || !folder.Commit(&result.folder, &pass.error)) {
    result.folder.clear();
    result.error = NothingLeft(pass.error, parent, folder);
    return result;
  }
  result.ok = true;
  return result;
}

PoseExportResult ExportPoseSequence(const PoseExportScene& scene, const std::string& parent,
                                    int width, int height) {
  PoseExportResult result;
  result.error = ExportProblem(scene, width, height);
  if (result.error.empty() && !scene.parts.figure->root) result.error = "there is no figure to export";
  if (!result.error.empty()) return result;
  XMLHierarchy& figure = *scene.parts.figure;
  // The poses the panel lists: for a bundled figure the user's own ones too.
  PoseLibrary library = figure.tool.Library(BundledDataFolder());
  library.Refresh();
  if (library.Entries().empty()) {
    const std::string& folder = library.BundledFolder().empty() ? library.Folder() : library.BundledFolder();
    result.error = "the figure's pose library \"" + folder + "\" has no poses";
    return result;
  }
  ExportFolder folder;
  if (!folder.Begin(parent, ExportBaseName(scene.figurePath) + "-poses", &result.error)) {
    result.error = NothingLeft(result.error, parent, folder);
    return result;
  }
  std::vector<std::vector<SkeletonJoint>> frames;
  std::string list;
  std::vector<std::string> skipped;
  for (const PoseLibraryEntry& entry : library.Entries()) {
    if (entry.broken || !figure.LoadPose(entry.path)) {
      skipped.push_back("\"" + entry.name + "\"" + (entry.problem.empty() ? "" : ": " + entry.problem));
      continue;
    }
    // An update step with nothing pressed brings the world matrices and the outlines to the
    // pose just read.
    if (scene.settle) scene.settle();
    char number[16];
    std::snprintf(number, sizeof number, "-%04d", static_cast<int>(frames.size()) + 1);
    Export pass(scene, folder.Partial(), width, height, number);
    if (!pass.Run(false)) {
      // The frames before it are whole, but a sequence with a hole is not what was asked for.
      result.error = NothingLeft(pass.error, parent, folder);
      return result;
    }
    frames.push_back(pass.Joints());
    list += std::string(number + 1) + " " + entry.name + "\n";
  }
  Export files(scene, folder.Partial(), width, height);
  if (frames.empty()) {
    files.error = "no pose of the library could be read";
  } else if (files.WriteText("poses.bvh", BvhText(frames, files.Axes())) && files.WriteText("poses.txt", list) &&
             folder.Commit(&result.folder, &files.error)) {
    files.error.clear();
  }
  if (!files.error.empty()) {
    result.folder.clear();
    result.error = NothingLeft(files.error, parent, folder);
    for (const std::string& name : skipped) result.error += "; not read: " + name;
    return result;
  }
  result.ok = skipped.empty();
  for (const std::string& name : skipped) {
    result.error += (result.error.empty() ? "poses not exported: " : "; ") + name;
  }
  return result;
}
