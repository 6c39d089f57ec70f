// The figure's tree after loading, its selection and key points; input and drawing are
// FigureInput's and FigureDrawing's.
#include "hierarchy/XMLHierarchy.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "hierarchy/FigureLoader.h"
#include "hierarchy/LoadedFigure.h"
#include "platform/LogSink.h"

// LoadFigure fills description and meshes in place and hands back the rest in its result. The rest
// pose is captured while the tree stands as loaded, and ApplySavedPose has to follow it, because
// it walks tool.Nodes() and compares the saved matrices with the captured rest locals. A null path
// is treated as an empty one.
XMLHierarchy::XMLHierarchy(const char* path, LogSink& log) : tool(path ? path : "") {
  LoadedFigure loaded = LoadFigure(path ? path : "", &log, &description, &meshes);
  root = loaded.root;
  errorLogged = loaded.errorLogged;
  tool.limits = std::move(loaded.limits);
  keypoints = std::move(loaded.keypoints);
  tool.libraryName = description.poseLibrary;
  tool.CaptureRestPose(root);
  ApplySavedPose(log);
}

void XMLHierarchy::ApplySavedPose(LogSink& log) {
  const std::vector<float>& pose = description.savedPose;
  const std::vector<Branch*>& nodes = tool.Nodes();
  // The saved pose is one flat run of 16 floats per node, paired with the nodes by index: 20 nodes
  // need exactly 320 floats. With another count the pairing would be wrong, so the figure stays at
  // rest.
  if (!root || pose.empty() || pose.size() != 16 * nodes.size() ||
      nodes.size() != description.nodes.size()) {
    return;
  }
  // A file saved at rest opens at rest, with nothing to undo.
  bool atRest = true;
  // Stops at the first node that differs in some element by more than 1e-5. A NaN fails the
  // comparison and so counts as a difference; a node without a rest local counts as resting.
  for (size_t i = 0; i < nodes.size() && atRest; ++i) {
    const float* rest = tool.RestLocal(nodes[i]);
    for (int k = 0; k < 16 && rest; ++k) atRest = atRest && std::fabs(rest[k] - pose[16 * i + k]) <= 1e-5f;
  }
  if (atRest) return;
  // As a pose file names them: each node by its first part. Applied as one, so that undo
  // brings the figure back to its rest pose.
  std::string text = "karvel-pose 1\n";
  // Nine significant digits bring a float back exactly from text. The longest form, such as "
  // -1.17549435e-38", is 16 characters, so 32 are enough.
  char number[32];
  for (size_t i = 0; i < description.nodes.size(); ++i) {
    // Without a part there is no name to write. Nothing has been applied yet, so returning here
    // leaves the rest pose whole.
    if (description.nodes[i].parts.empty()) return;
    text += "node";
    for (int k = 0; k < 16; ++k) {
      std::snprintf(number, sizeof number, " %.9g", static_cast<double>(pose[16 * i + k]));
      text += number;
    }
    text += " " + description.nodes[i].parts.front().name + "\n";
  }
  text += "end\n";
  std::string error;
  if (!tool.ApplyPoseText(text, &error)) {
    log.Log("the pose the file was saved in is not applied: %s", error.c_str());
    return;
  }
  root->UpdateMatrices();
}

// Deleting the root takes the parts and their meshes with it, so the pointers left in meshes
// dangle and are dropped without being followed.
XMLHierarchy::~XMLHierarchy() {
  delete root;
  root = nullptr;
  meshes.Clear();
}

// The leading :: reaches the free function; without it the name would find this member.
DynamicMesh* XMLHierarchy::FindMesh(const char* name) { return ::FindMesh(meshes, name); }

std::vector<FigureKeypoint> XMLHierarchy::Keypoints() {
  if (root) root->UpdateMatrices();
  std::vector<FigureKeypoint> posed;
  posed.reserve(keypoints.size());
  for (const NodeKeypoint& point : keypoints) posed.push_back(PosedKeypoint(point));
  return posed;
}

bool XMLHierarchy::ErrorLogged() const { return errorLogged; }

void XMLHierarchy::SetView(const Camera* viewCamera, int width, int height) {
  camera = viewCamera;
  clientWidth = width;
  clientHeight = height;
}

// Input goes first so that a pose changed by this step's drag is propagated by the root's Update
// in the same step.
void XMLHierarchy::Update(const InputState& state, const V3D& eye, const V3D& viewDirection,
                          float nearPlane) {
  input.Update(state);
  if (root) root->Update(eye, viewDirection, nearPlane);
}

// A node without a matrix adds nothing, so the number of floats appended can be less than 16 per
// node.
void XMLHierarchy::AppendPose(std::vector<float>* matrices) {
  for (Branch* node : tool.Nodes()) {
    const float* matrix = node->GetMatrix();
    if (matrix) matrices->insert(matrices->end(), matrix, matrix + 16);
  }
}

void XMLHierarchy::ShowSelection(bool shown) {
  if (current) current->Select(shown);
}

void XMLHierarchy::GetCurrentBox(Box3* box) {
  if (root) root->GetCurrentBox(box);
}

// The old selection is switched off before the new one is switched on: in the other order,
// selecting the current node again would leave it unmarked.
void XMLHierarchy::SetSelection(Branch* node) {
  if (current) current->Select(false);
  if (node) node->Select(true);
  current = node;
}
