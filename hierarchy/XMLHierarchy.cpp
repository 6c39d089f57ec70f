// The figure's tree after loading, its selection and key points; input and drawing are
// FigureInput's and FigureDrawing's.
#include "hierarchy/XMLHierarchy.h"

#include <vector>

#include "figure/Branch.h"
#include "hierarchy/FigureLoader.h"
#include "hierarchy/LoadedFigure.h"

XMLHierarchy::XMLHierarchy(const char* path, LogSink& log) : tool(path ? path : "") {
  LoadedFigure loaded = LoadFigure(path ? path : "", &log, &description, &meshes);
  root = loaded.root;
  errorLogged = loaded.errorLogged;
  tool.limits = std::move(loaded.limits);
  keypoints = std::move(loaded.keypoints);
  tool.libraryName = description.poseLibrary;
  tool.CaptureRestPose(root);
}

XMLHierarchy::~XMLHierarchy() {
  delete root;
  root = nullptr;
  meshes.Clear();
}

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

void XMLHierarchy::Update(const InputState& state, const V3D& eye, const V3D& viewDirection,
                          float nearPlane) {
  input.Update(state);
  if (root) root->Update(eye, viewDirection, nearPlane);
}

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

void XMLHierarchy::SetSelection(Branch* node) {
  if (current) current->Select(false);
  if (node) node->Select(true);
  current = node;
}
