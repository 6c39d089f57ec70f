// The figure's tree after loading, and the selection and drag steps on it.
#include "hierarchy/XMLHierarchy.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "hierarchy/FigureLoader.h"
#include "hierarchy/LoadedFigure.h"
#include "figure/NodeNames.h"
#include "platform/GL.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {
// The width of the selection's outline where other parts hide it: a quarter of the outline's.
constexpr float kHiddenSelectionWidth = 1.0f;

// The nodes the ray crosses, nearest crossing first; nodes crossed at the same distance (or
// only behind the origin) keep the tree's pre-order.
std::vector<Branch*> HitsNearestFirst(Branch* root, const V3D& origin, const V3D& direction) {
  MyList<Branch*> hits;
  root->Pick(origin, direction, hits);
  std::vector<std::pair<float, Branch*>> order;
  for (MyList<Branch*>::Node* node = hits.first; node; node = node->next) {
    float t = std::numeric_limits<float>::infinity();
    node->value->NearestRayHit(origin, direction, &t);
    order.push_back({t, node->value});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Branch*> nodes;
  for (const auto& hit : order) nodes.push_back(hit.second);
  return nodes;
}
}  // namespace

XMLHierarchy::XMLHierarchy(const char* path, LogSink& log) : tool(path ? path : "") {
  LoadedFigure loaded = LoadFigure(path ? path : "", &log, &description, &meshes);
  root = loaded.root;
  errorLogged = loaded.errorLogged;
  tool.limits = std::move(loaded.limits);
  keypoints = std::move(loaded.keypoints);
  sources = description.sources;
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

void XMLHierarchy::Update(const InputState& input, const V3D& eye, const V3D& viewDirection,
                          float nearPlane) {
  if (input.f2Down && !f2WasDown) {
    collisionsEnabled = !collisionsEnabled;
    tool.ClearContacts();  // the pose may have changed while the test was off
  }
  f2WasDown = input.f2Down;

  int16_t previousX = 0;
  int16_t previousY = 0;
  const LeftButtonAction action = StepLeftButton(leftButton, input, &previousX, &previousY);
  if (camera && clientWidth > 0 && clientHeight > 0) {
    const V2D mouse = PixelsToNdc(input.mouseX, input.mouseY, clientWidth, clientHeight);
    switch (action) {
      case LeftButtonAction::kRotateAboutAxis:
      case LeftButtonAction::kMoveEnd:
        HangEndMarker(current);
        tool.DragStep(current);
        if (action == LeftButtonAction::kMoveEnd) {
          const V2D previous = PixelsToNdc(previousX, previousY, clientWidth, clientHeight);
          if (!tool.ikEnabled || !tool.IkDragStep(current, *camera, previous, mouse,
                                                  input.ctrlDown, collisionsEnabled,
                                                  &tool.step.refusals)) {
            MoveEnd(mouse, input.ctrlDown);
          }
        } else if (input.shiftDown && tool.CanCurl(current)) {
          // CTRL+SHIFT on a finger's base: down the screen curls the whole finger, up opens
          // it; half the window's height is the full range.
          const V2D previous = PixelsToNdc(previousX, previousY, clientWidth, clientHeight);
          tool.CurlStep(current, tool.CurlFraction(current) + (previous.y - mouse.y), collisionsEnabled);
        } else {
          RotateAboutAxis(PixelsToNdc(previousX, previousY, clientWidth, clientHeight), mouse);
        }
        break;
      case LeftButtonAction::kClick: {
        V3D origin, direction;
        camera->PickRay(mouse, origin, direction);
        SelectByRay(origin, direction);
        break;
      }
      case LeftButtonAction::kNone: break;
    }
  }
  if (!input.leftDown) {
    tool.EndDrag();
    tool.step.ReleaseButton();
  }
  tool.HandleKeys(input, current, collisionsEnabled);
  if (root) root->Update(eye, viewDirection, nearPlane);
}

void XMLHierarchy::Draw(float grey) {
  DrawModels(grey);
  DrawOutlines();
}

void XMLHierarchy::DrawModels(float grey) {
  if (!root) return;
  glColor3f(grey, grey, grey);
  root->DrawModel();
}

void XMLHierarchy::AppendPose(std::vector<float>* matrices) {
  for (Branch* node : tool.Nodes()) {
    const float* matrix = node->GetMatrix();
    if (matrix) matrices->insert(matrices->end(), matrix, matrix + 16);
  }
}

void XMLHierarchy::DrawOutlines() {
  if (!root) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0.0f, 0.0f, 0.0f);
  glLineWidth(4.0f);
  root->DrawOutline();
  glLineWidth(1.0f);
  DrawPins();
}

void XMLHierarchy::DrawPins() {
  if (tool.pins.Empty()) return;
  // Seen through the joint ball the pivot sits in: no depth test for the markers, and the
  // passes after this one rely on it being back on.
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  glDisable(GL_DEPTH_TEST);
  glPointSize(9.0f);
  glBegin(GL_POINTS);
  for (const Pin& pin : tool.pins.All()) {
    // Green where the pin holds, orange where it is out of reach.
    if (pin.reached) {
      glColor3f(0.1f, 0.7f, 0.2f);
    } else {
      glColor3f(1.0f, 0.5f, 0.0f);
    }
    glVertex3f(pin.world[12], pin.world[13], pin.world[14]);
  }
  glEnd();
  glPointSize(1.0f);
  if (depthTest) glEnable(GL_DEPTH_TEST);
}

void XMLHierarchy::ShowSelection(bool shown) {
  if (current) current->Select(shown);
}

void XMLHierarchy::DrawSelectionOnTop() {
  if (!current) return;
  // Only the selection's own parts: the highlighted child and the marker are not redrawn.
  class SelectedParts : public Branch::LeafFunc {
   public:
    explicit SelectedParts(bool outlines) : outlines(outlines) {}
    void operator()(Leaf& leaf) override {
      if (!leaf.selected) return;
      if (outlines) {
        leaf.DrawOutline();
      } else {
        leaf.Draw();
      }
    }
    bool outlines;
  };
  // The outline is tested against the selection's own depth alone: the edges it hides itself
  // stay hidden, those that other parts hide show through. The depth buffer is the
  // selection's afterwards; only the overlay comes after this.
  const GLboolean texture = glIsEnabled(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_2D);
  glClear(GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Pushed back a little, so that the lines along the part's own silhouette pass the test.
  glPolygonOffset(1.0f, 1.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  SelectedParts meshes(false);
  current->ForEachLeaf(meshes);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLineWidth(kHiddenSelectionWidth);
  SelectedParts outlines(true);
  current->ForEachLeaf(outlines);
  glLineWidth(1.0f);
  if (texture) glEnable(GL_TEXTURE_2D);
}

void XMLHierarchy::GetCurrentBox(Box3* box) {
  if (root) root->GetCurrentBox(box);
}

void XMLHierarchy::SetSelection(Branch* node) {
  if (current) current->Select(false);
  if (node) node->Select(true);
  current = node;
}

void XMLHierarchy::SelectByRay(const V3D& origin, const V3D& direction) {
  if (!root) return;
  const std::vector<Branch*> hits = HitsNearestFirst(root, origin, direction);
  auto at = std::find(hits.begin(), hits.end(), current);
  if (current && at != hits.end() && at + 1 != hits.end()) {
    SetSelection(*(at + 1));
  } else {
    SetSelection(hits.empty() ? nullptr : hits.front());
  }
  const char* name = current ? NodeName(current) : nullptr;
  if (current) {
    std::printf("selection: \"%s\"\n", name ? name : "");
  } else {
    std::printf("selection: none\n");
  }
  std::fflush(stdout);
}

void XMLHierarchy::MoveEnd(V2D mouse, bool far) {
  if (!current || !camera) return;
  Branch* node = current;
  HangEndMarker(node);
  node->UpdateMatrices();
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!MoveEndMatrix(world, node->direction, node->length, *camera, mouse, far, trial)) return;
  TryPose(node, trial);
}

void XMLHierarchy::RotateAboutAxis(V2D previous, V2D mouse) {
  if (!current || !camera) return;
  Branch* node = current;
  HangEndMarker(node);
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!RotateAboutAxisMatrix(world, node->direction, *camera, previous, mouse, trial)) return;
  TryPose(node, trial);
}

bool XMLHierarchy::TryPose(Branch* node, const float* world) {
  return tool.step.TryWorld(node, world, collisionsEnabled);
}

void XMLHierarchy::HangEndMarker(Branch* node) {
  // The one marker hangs below whichever figure's part was selected last: a drag brings it
  // back to the dragged part.
  if (node && node->hasEndMarker && endMarker && endMarker->parent != node) node->Select(true);
}
