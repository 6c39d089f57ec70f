// The figure's tree after loading, and the selection and drag steps on it.
#include "hierarchy/XMLHierarchy.h"

#include "figure/Branch.h"
#include "hierarchy/FigureLoader.h"
#include "platform/GL.h"
#include "view/Camera.h"
#include "view/Matrix.h"

XMLHierarchy::XMLHierarchy(const char* path) : tool(path ? path : "") {
  FigureLoader loader(&progress);
  root = loader.Load(path ? path : "", &meshes);
  sources = loader.Sources();
  tool.CaptureRestPose(root);
}

XMLHierarchy::~XMLHierarchy() {
  delete root;
  root = nullptr;
  meshes.Clear();
}

DynamicMesh* XMLHierarchy::FindMesh(const char* name) { return ::FindMesh(meshes, name); }

bool XMLHierarchy::ErrorLogged() const {
  for (const std::string& line : progress.Lines()) {
    if (line.compare(0, 5, "Error") == 0) return true;
  }
  return false;
}

void XMLHierarchy::SetView(const Camera* viewCamera, int width, int height) {
  camera = viewCamera;
  clientWidth = width;
  clientHeight = height;
}

void XMLHierarchy::Update(const InputState& input, const V3D& eye, const V3D& viewDirection,
                          float nearPlane) {
  if (input.f2Down && !f2WasDown) {
    collisionsEnabled = !collisionsEnabled;
    contacts.Clear();  // the pose may have changed while the test was off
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
        tool.DragStep(current);
        if (action == LeftButtonAction::kMoveEnd) {
          MoveEnd(mouse, input.ctrlDown);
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
    contacts.Clear();
    refusals.EndDrag();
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
  MyList<Branch*> hits;
  root->Pick(origin, direction, hits);
  MyList<Branch*>::Node* at = current ? hits.Find(current) : nullptr;
  if (at && at->next) {
    SetSelection(at->next->value);
  } else {
    SetSelection(hits.first ? hits.first->value : nullptr);
  }
}

void XMLHierarchy::MoveEnd(V2D mouse, bool far) {
  if (!current || !camera) return;
  Branch* node = current;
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
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!RotateAboutAxisMatrix(world, node->direction, *camera, previous, mouse, trial)) return;
  TryPose(node, trial);
}

bool XMLHierarchy::TryPose(Branch* node, const float* world) {
  const bool check = collisionsEnabled && root;
  // The contacts before the drag's first step; later steps carry them on.
  if (check && !contacts.CapturedFor(node)) contacts.Capture(node, root);
  float kept[16];
  MatrixCopy(node->local, kept);
  node->SetWorldMatrix(world);
  CollisionPair pair;
  if (check && contacts.Refuses(node, root, &pair)) {
    MatrixCopy(kept, node->local);
    node->dirty = true;
    refusals.Refused(pair);
    return false;
  }
  return true;
}
