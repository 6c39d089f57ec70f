// Which key points the figure hides from the eye: a small figure of boxes shows each case of
// the rule, and the bundled mannequin of every body type in each library pose, seen from the
// front, from behind and from the side, shows what an annotator would mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "export/KeypointDetection.h"
#include "export/KeypointOcclusion.h"
#include "export/OpenPoseLayout.h"
#include "figure/Branch.h"
#include "hierarchy/XMLHierarchy.h"
#include "posefile/PoseLibrary.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"
#include "support/MannequinBodyTypes.h"
#include "view/Camera.h"
#include "view/ViewPresets.h"

namespace {
// A camera framing box from the preset's side, as the program frames a figure.
Camera ViewOf(const Box3& box, ViewPreset preset, bool orthographic, int width, int height) {
  Camera camera;
  camera.fov = 38.0f;
  camera.aspect = static_cast<float>(width) / static_cast<float>(height);
  camera.orthographic = orthographic;
  ApplyViewPreset(camera, preset);
  camera.Frame(box.Centre(), box.Diagonal());
  return camera;
}

std::string Point(const char* name, V3D p) {
  char text[160];
  // Figure (x, y, z) is file (x, z, -y).
  std::snprintf(text, sizeof text, "<keypoint name=\"%s\" x=\"%g\" y=\"%g\" z=\"%g\"/>", name,
                p.x, p.z, -p.y);
  return text;
}

enum class Forearm { kDown, kBeforeFace, kAtTheEye };

// Facing +x, its right at -y: a torso with the neck point 0.15 inside its top, a head with
// the nose and eyes on its face, a right arm whose forearm (turning about an elbow ball at
// its pivot) hangs down, is held across in front of the face or points at a front view's
// eye, and a hand held behind the back.
struct BoxFigure {
  explicit BoxFigure(Forearm forearm) {
    ObjBuilder obj;
    obj.Box("torso", {-0.15f, -0.25f, 0.0f}, {0.15f, 0.25f, 1.0f});
    obj.Box("head", {-0.12f, -0.1f, 1.05f}, {0.12f, 0.1f, 1.3f});
    obj.Box("upper_arm", {-0.05f, -0.35f, 0.6f}, {0.05f, -0.26f, 1.0f});
    V3D elbow = kZero;
    if (forearm == Forearm::kDown) {
      elbow = {0.0f, -0.3f, 0.58f};
      obj.Box("forearm", {-0.05f, -0.35f, 0.3f}, {0.05f, -0.26f, 0.58f});
    } else if (forearm == Forearm::kBeforeFace) {
      elbow = {0.2f, -0.15f, 1.14f};
      obj.Box("forearm", {0.2f, -0.15f, 1.10f}, {0.3f, 0.15f, 1.18f});
    } else {
      elbow = {0.2f, -0.3f, 0.5f};
      obj.Box("forearm", {0.2f, -0.34f, 0.46f}, {0.6f, -0.26f, 0.54f});
    }
    const V3D ball{0.02f, 0.02f, 0.02f};
    obj.Box("elbow_ball", elbow - ball, elbow + ball);
    obj.Box("hand", {-0.32f, -0.05f, 0.3f}, {-0.2f, 0.05f, 0.6f});
    folder.Write("parts.obj", obj.text);
    path = folder.Write(
        "boxes.xml",
        "<root source=\"parts.obj\"><model name=\"torso\">" + Point("neck", {0.0f, 0.0f, 0.97f}) +
            "<model name=\"head\">" + Point("nose", {0.12f, 0.0f, 1.17f}) +
            Point("eye_r", {0.12f, -0.05f, 1.22f}) + Point("eye_l", {0.12f, 0.05f, 1.22f}) +
            "</model><model name=\"upper_arm\">" + Point("shoulder_r", {0.0f, -0.3f, 0.95f}) +
            "<group><groupmember name=\"elbow_ball\" center=\"1\"/>"
            "<groupmember name=\"forearm\"/>" +
            Point("elbow_r", elbow) + "<model name=\"hand\">" +
            Point("wrist_r", {-0.26f, 0.0f, 0.45f}) +
            "</model></group></model></model></root>\n");
  }
  TempFolder folder;
  std::string path;
};

std::vector<DetectedPoint> Detect(XMLHierarchy& figure, ViewPreset preset, bool orthographic) {
  const int width = 300, height = 400;
  Box3 box;
  figure.GetCurrentBox(&box);
  const Camera camera = ViewOf(box, preset, orthographic, width, height);
  const std::vector<FigureKeypoint> points = figure.Keypoints();
  return DetectKeypoints(points, camera, width, height, KeypointOcclusion(figure.root));
}
}  // namespace

TEST(KeypointOcclusion, WhatHidesAPointOfTheBoxFigure) {
  struct Row {
    const char* name;
    Forearm forearm;
    ViewPreset view;
    bool orthographic;
    // Seen (1) or hidden (0): nose, eye_r, neck, shoulder_r, elbow_r, wrist_r.
    int nose, eye, neck, shoulder, elbow, wrist;
  };
  const Row rows[] = {
      // The hand behind the back hangs from the forearm: the torso is no neighbour of it.
      {"front", Forearm::kDown, ViewPreset::kFront, false, 1, 1, 1, 1, 1, 0},
      {"front, orthographic", Forearm::kDown, ViewPreset::kFront, true, 1, 1, 1, 1, 1, 0},
      // The face is beyond the back of the head; the neck inside the torso is not hidden by it.
      {"behind", Forearm::kDown, ViewPreset::kBack, false, 0, 0, 1, 1, 1, 1},
      {"behind, orthographic", Forearm::kDown, ViewPreset::kBack, true, 0, 0, 1, 1, 1, 1},
      // The forearm covers the nose, not the eyes above it nor the neck below.
      {"forearm before the face", Forearm::kBeforeFace, ViewPreset::kFront, false, 0, 1, 1, 1, 1, 0},
      {"forearm before the face, orthographic", Forearm::kBeforeFace, ViewPreset::kFront, true, 0,
       1, 1, 1, 1, 0},
      // The elbow lies at the far end of its forearm, at the pivot the forearm turns about.
      {"forearm pointing at the eye", Forearm::kAtTheEye, ViewPreset::kFront, false, 1, 1, 1, 1, 1,
       0},
      {"forearm pointing away", Forearm::kAtTheEye, ViewPreset::kBack, false, 0, 0, 1, 1, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BoxFigure file(row.forearm);
    LoggedFigure figure(file.path.c_str());
    ASSERT_NE(figure.root, nullptr);
    ASSERT_FALSE(figure.ErrorLogged());
    const std::vector<DetectedPoint> seen = Detect(figure, row.view, row.orthographic);
    const struct {
      const char* name;
      int expected;
    } checks[] = {{"nose", row.nose},         {"eye_r", row.eye},     {"neck", row.neck},
                  {"shoulder_r", row.shoulder}, {"elbow_r", row.elbow}, {"wrist_r", row.wrist}};
    for (const auto& check : checks) {
      const DetectedPoint& p = seen[static_cast<size_t>(LayoutSlot(check.name))];
      ASSERT_TRUE(p.present) << check.name;
      EXPECT_TRUE(p.inside) << check.name;
      EXPECT_EQ(p.confidence, static_cast<float>(check.expected)) << check.name;
    }
  }
}

namespace {
// The mannequin in one pose from one side.
struct Case {
  std::string type, pose, view;
  std::vector<DetectedPoint> points;
  std::vector<bool> clear;  // per body slot: no part at all lies between eye and point
};

// Whether a part of any node crosses the line from the eye to the point: the picking ray test
// of every node of the tree, nothing left out.
bool NothingBetween(Branch* node, V3D eye, V3D point) {
  float t = 0.0f;
  if (node->NearestRayHit(eye, point - eye, &t) && t < 0.999f) return false;
  for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
    if (child->value && !NothingBetween(child->value, eye, point)) return false;
  }
  return true;
}

std::vector<Case> MannequinCases() {
  std::vector<Case> cases;
  const struct {
    const char* name;
    ViewPreset preset;
  } views[] = {{"front", ViewPreset::kFront}, {"back", ViewPreset::kBack},
               {"side", ViewPreset::kRight}};
  for (const std::string& file : MannequinBodyTypeFiles()) {
    LoggedFigure figure((MannequinFolder() + file).c_str());
    EXPECT_FALSE(figure.ErrorLogged()) << file;
    if (!figure.root) continue;
    PoseLibrary library(figure.tool.LibraryFolder());
    library.Refresh();
    EXPECT_EQ(library.Entries().size(), 10u) << file;
    std::vector<std::string> poses = {""};  // the rest pose first
    for (const PoseLibraryEntry& entry : library.Entries()) poses.push_back(entry.path);
    for (const std::string& pose : poses) {
      if (!pose.empty()) {
        EXPECT_TRUE(figure.LoadPose(pose)) << pose;
      }
      figure.root->UpdateMatrices();
      for (const auto& view : views) {
        const int width = 384, height = 576;
        Box3 box;
        figure.GetCurrentBox(&box);
        const Camera camera = ViewOf(box, view.preset, false, width, height);
        const std::vector<FigureKeypoint> posed = figure.Keypoints();
        Case c;
        c.type = file;
        c.pose = pose.empty() ? "rest" : pose.substr(pose.rfind('/') + 1);
        c.view = view.name;
        c.points = DetectKeypoints(posed, camera, width, height, KeypointOcclusion(figure.root));
        c.clear.assign(kBodyPoints, false);
        for (const FigureKeypoint& p : posed) {
          const int slot = LayoutSlot(p.name);
          if (slot >= 0 && slot < kBodyPoints) {
            c.clear[static_cast<size_t>(slot)] = NothingBetween(figure.root, camera.eye, p.world);
          }
        }
        cases.push_back(c);
      }
    }
  }
  return cases;
}

bool Standing(const Case& c) { return c.pose == "rest" || c.pose == "standing.pose"; }
}  // namespace

TEST(KeypointOcclusion, MannequinOfEveryBodyTypeInEveryLibraryPose) {
  const std::vector<Case> cases = MannequinCases();
  ASSERT_EQ(cases.size(), 5u * 11u * 3u);
  const int neck = LayoutSlot("neck");
  int neckHidden = 0, neckHiddenFrontOrBack = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.pose + " " + c.view);
    for (int slot = 0; slot < kBodyPoints; ++slot) {
      const DetectedPoint& p = c.points[static_cast<size_t>(slot)];
      ASSERT_TRUE(p.present) << slot;
      ASSERT_TRUE(p.inside) << slot;
      // A point that nothing covers is seen; the shoulders meet nothing else at the chest.
      if (c.clear[static_cast<size_t>(slot)]) {
        EXPECT_EQ(p.confidence, 1.0f) << LayoutNames()[slot];
      }
    }
    if (c.points[static_cast<size_t>(neck)].confidence == 0.0f) {
      ++neckHidden;
      // Lying on the floor, seen from the head's end: the head covers the neck.
      if (c.view != "side" && c.pose != "lying.pose") ++neckHiddenFrontOrBack;
    }
    if (!Standing(c)) continue;
    if (c.view == "front") {
      for (int slot = 0; slot < kBodyPoints; ++slot) {
        EXPECT_EQ(c.points[static_cast<size_t>(slot)].confidence, 1.0f) << LayoutNames()[slot];
      }
    } else if (c.view == "back") {
      for (const char* name : {"nose", "eye_r", "eye_l"}) {
        EXPECT_EQ(c.points[static_cast<size_t>(LayoutSlot(name))].confidence, 0.0f) << name;
      }
      for (const char* name : {"neck", "shoulder_r", "shoulder_l", "hip_r", "hip_l", "ear_r",
                               "ear_l"}) {
        EXPECT_EQ(c.points[static_cast<size_t>(LayoutSlot(name))].confidence, 1.0f) << name;
      }
    }
  }
  // The neck lies in the chest between the shoulders: from the front and from behind the
  // chest and shoulders meet at it and nothing else lies before it in the upright poses.
  EXPECT_EQ(neckHiddenFrontOrBack, 0);
  std::printf("neck hidden in %d of %zu cases (%d from the front or behind)\n", neckHidden,
              cases.size(), neckHiddenFrontOrBack);
}
