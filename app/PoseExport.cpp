// The export's folder and the order of its passes: view, then the figure alone for normals
// and depth, then what is computed from them.
#include "app/PoseExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "export/BvhWriter.h"
#include "export/DepthImage.h"
#include "export/ExportFramebuffer.h"
#include "export/FigureSkeleton.h"
#include "export/GlbWriter.h"
#include "export/KeypointDetection.h"
#include "export/NormalShader.h"
#include "export/PoseJson.h"
#include "export/SkeletonImage.h"
#include "posefile/PoseFile.h"
#include "posefile/PoseLibrary.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/GL.h"
#include "platform/Png.h"
#include "view/Camera.h"

namespace {
// The view is drawn with as many samples as the window's usual multisampling.
constexpr int kViewSamples = 4;

// mkdir -p: every missing folder of path. False with *error.
bool MakeFolders(const std::string& path, std::string* error) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "cannot make the folder \"" + part + "\": " + std::strerror(errno);
      return false;
    }
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = "\"" + path + "\" is not a folder";
    return false;
  }
  return true;
}

// A new folder inside parent; false with *error when none can be made.
bool MakeExportFolder(const std::string& parent, const std::string& base, std::string* folder,
                      std::string* error) {
  if (!MakeFolders(parent, error)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt < 1000; ++attempt) {
    *folder = parent + "/" + ExportFolderName(base, local, attempt);
    if (mkdir(folder->c_str(), 0777) == 0) return true;
    if (errno != EEXIST) {
      *error = "cannot make the export folder \"" + *folder + "\": " + std::strerror(errno);
      return false;
    }
  }
  *error = "too many exports in \"" + parent + "\" this second";
  return false;
}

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
  Export(Application& app, std::string folder, int width, int height, std::string frame = "")
      : app(app), folder(std::move(folder)), width(width), height(height), frame(std::move(frame)) {}

  // The pictures and key points, then (with withBvh) pose.bvh, then the glTF file.
  bool Run(bool withBvh) {
    return View() && FigurePasses() && Keypoints() && SkeletonPicture() &&
           (!withBvh || WriteText("pose.bvh", BvhText({Joints()}))) && Glb();
  }
  // The figure's nodes as the export found them.
  std::vector<SkeletonJoint> Joints() const {
    return CollectSkeleton(app.hierarchy->root, app.hierarchy->tool);
  }
  bool WriteText(const char* name, const std::string& text) {
    std::string reason;
    if (WriteFileAtomically(File(name), text, &reason)) return true;
    return Fail("cannot write \"" + File(name) + "\": " + reason);
  }
  std::string error;

 private:
  // name with the frame put before its ending: "view.png" becomes "view-0001.png".
  std::string File(const char* name) const {
    const std::string plain = name;
    const size_t dot = plain.rfind('.');
    return folder + "/" + plain.substr(0, dot) + frame + plain.substr(dot);
  }

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  bool WritePicture(const char* name, const std::vector<uint8_t>& rgb, bool bottomUp) {
    if (WritePng(File(name).c_str(), width, height, rgb.data(), bottomUp)) return true;
    return Fail("cannot write \"" + File(name) + "\"");
  }

  bool View() {
    ExportFramebuffer target;
    if (!target.Create(width, height, kViewSamples) && !target.Create(width, height, 0)) {
      return Fail("no offscreen picture of " + std::to_string(width) + " x " +
                  std::to_string(height) + " pixels can be made");
    }
    app.DrawSceneInto(target.Id(), width, height);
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
    Camera& camera = *app.camera;
    const float keptAspect = camera.aspect;
    camera.aspect = static_cast<float>(width) / static_cast<float>(height);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Id());
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The pass's colours are the normals: no blending with what is behind, no textures.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    camera.Apply();
    shader.Begin(camera);
    app.hierarchy->DrawModels(1.0f);
    shader.End();
    glEnable(GL_BLEND);
    std::vector<uint8_t> normals;
    target.ReadRgb(&normals);
    std::vector<float> buffer;
    target.ReadDepth(&buffer);
    depth = DepthFromBuffer(buffer, width, height, camera.zNear, camera.zFar, camera.orthographic);
    view = camera;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    camera.aspect = keptAspect;
    camera.ComputeView();
    glViewport(0, 0, app.clientWidth, app.clientHeight);
    if (!WritePicture("normal.png", normals, true)) return false;
    if (!WritePicture("mask.png", MaskRgb(depth), false)) return false;
    const std::vector<uint16_t> grey = DepthGrey16(depth);
    if (!WriteGreyPng16(File("depth.png").c_str(), width, height, grey.data())) {
      return Fail("cannot write \"" + File("depth.png") + "\"");
    }
    return true;
  }

  bool Keypoints() {
    Box3 box;
    app.hierarchy->GetCurrentBox(&box);
    points = DetectKeypoints(app.hierarchy->Keypoints(), view, depth, OcclusionTolerance(box));
    return WriteText("pose.json", OpenPoseJson(points)) &&
           WriteText("pose-controlnet.json", ControlNetPoseJson(points, width, height));
  }

  bool SkeletonPicture() {
    const RgbImage skeleton = DrawSkeleton(points, width, height);
    return WritePicture("skeleton.png", skeleton.rgb, false);
  }

  bool Glb() {
    std::string reason;
    if (!WriteGlb(Joints(), File("pose.glb"), &reason)) return Fail(reason);
    return true;
  }

  Application& app;
  std::string folder;
  int width, height;
  std::string frame;
  DepthImage depth;
  Camera view;  // the camera as the export pictures saw it
  std::vector<DetectedPoint> points;
};
}  // namespace

// The pose file the run started with, or else the figure.
std::string ExportNamedAfter() {
  const Options& options = CurrentOptions();
  return options.posePath.empty() ? options.figurePath : options.posePath;
}

std::string ExportFolderName(const std::string& base, const std::tm& local, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = base + "-" + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

std::string ExportBaseName(const std::string& figurePath) {
  std::string name = figurePath.substr(figurePath.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (!kept) c = '_';
  }
  return name.empty() ? "pose" : name;
}

PoseExportResult ExportPose(Application& app, const std::string& parent, int width, int height) {
  PoseExportResult result;
  if (!app.hierarchy || !app.camera) {
    result.error = "there is no figure to export";
    return result;
  }
  if (!MakeExportFolder(parent.empty() ? "." : parent, ExportBaseName(ExportNamedAfter()),
                        &result.folder, &result.error)) {
    return result;
  }
  Export pass(app, result.folder, width, height);
  result.ok = pass.Run(true);
  result.error = pass.error;
  return result;
}

PoseExportResult ExportPoseSequence(Application& app, const std::string& parent, int width,
                                    int height) {
  PoseExportResult result;
  if (!app.hierarchy || !app.camera || !app.hierarchy->root) {
    result.error = "there is no figure to export";
    return result;
  }
  const std::string figurePath = CurrentOptions().figurePath;
  PoseLibrary library(app.hierarchy->tool.LibraryFolder());
  library.Refresh();
  if (library.Entries().empty()) {
    result.error = "the figure's pose library \"" + library.Folder() + "\" has no poses";
    return result;
  }
  if (!MakeExportFolder(parent.empty() ? "." : parent, ExportBaseName(figurePath) + "-poses",
                        &result.folder, &result.error)) {
    return result;
  }
  std::vector<std::vector<SkeletonJoint>> frames;
  std::string list;
  std::vector<std::string> skipped;
  for (const PoseLibraryEntry& entry : library.Entries()) {
    if (entry.broken || !app.hierarchy->LoadPose(entry.path)) {
      skipped.push_back("\"" + entry.name + "\"" + (entry.problem.empty() ? "" : ": " + entry.problem));
      continue;
    }
    // An update step with nothing pressed brings the world matrices and the outlines to the
    // pose just read.
    app.Update();
    char number[16];
    std::snprintf(number, sizeof number, "-%04d", static_cast<int>(frames.size()) + 1);
    Export pass(app, result.folder, width, height, number);
    if (!pass.Run(false)) {
      result.error = pass.error;
      return result;
    }
    frames.push_back(pass.Joints());
    list += std::string(number + 1) + " " + entry.name + "\n";
  }
  Export files(app, result.folder, width, height);
  if (!frames.empty() &&
      (!files.WriteText("poses.bvh", BvhText(frames)) || !files.WriteText("poses.txt", list))) {
    result.error = files.error;
    return result;
  }
  result.ok = skipped.empty();
  for (const std::string& name : skipped) {
    result.error += (result.error.empty() ? "poses not exported: " : "; ") + name;
  }
  return result;
}
