// Loading the figure file into the tree, and the selection and posing steps on it.
#include "hierarchy/XMLHierarchy.h"

#include <expat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/InputState.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "figure/PrepareBatch.h"
#include "hierarchy/Mirror.h"
#include "hierarchy/NodeNames.h"
#include "hierarchy/PoseFile.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "platform/ErrorBox.h"
#include "platform/GL.h"
#include "view/Camera.h"
#include "view/Matrix.h"

namespace {
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool IsTrue(const char* value) { return Is(value, "true") || Is(value, "1"); }

bool IsModelOrGroup(const char* name) { return Is(name, "model") || Is(name, "group"); }

// Collects the meshes of a subtree.
class MeshesOf : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override { meshes.insert(leaf.mesh); }
  std::unordered_set<const DynamicMesh*> meshes;
};
}  // namespace

XMLHierarchy::XMLHierarchy(const char* path) : figurePath(path ? path : "") {
  Load(figurePath.c_str());
  CaptureRestPose();
}

XMLHierarchy::~XMLHierarchy() {
  delete root;
  root = nullptr;
  meshes.Clear();
  if (parser) XML_ParserFree(parser);
}

void XMLHierarchy::Load(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash) folder.assign(path, slash + 1);

  parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, this);
  FILE* file = std::fopen(path, "rb");
  progress.Open("Parsing XML");
  progress.Log("Open file %s", path);
  if (!file) {
    progress.Log("Error: can't open \"%s\"!", path);
    XML_ParserFree(parser);
    parser = nullptr;
    progress.WaitForOk();
    return;
  }
  XML_SetElementHandler(parser, StartElement, EndElement);

  bool read = true;
  char buffer[kBlockSize];
  for (;;) {
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    if (std::ferror(file)) {
      // A folder opens but cannot be read; neither can a file that breaks off.
      progress.Log("Error: can't read \"%s\"!", path);
      read = false;
      break;
    }
    const bool final = std::feof(file) != 0;
    if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) {
      progress.Log("Error at line %i:%s", Line(), XML_ErrorString(XML_GetErrorCode(parser)));
      read = false;
      break;
    }
    if (final) break;
  }
  std::fclose(file);
  XML_ParserFree(parser);
  parser = nullptr;

  if (!read) {
    // A tree that was never set up cannot be posed: go on with an empty figure instead.
    DiscardAll();
    progress.WaitForOk();
    return;
  }
  progress.Log("Setup hierarchy...");
  current = nullptr;
  if (root) {
    // The parts' edge lists are built on the worker threads; the walk sets the matrices.
    PrepareBatch batch;
    root->Setup(&progress);
    batch.Finish();
  }
  ReleaseUnused();
  progress.WaitForOk();
}

int XMLHierarchy::Line() const {
  if (!parser) return 0;
  XML_Size line = XML_GetCurrentLineNumber(parser);
  return line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line);
}

std::string XMLHierarchy::SourcePath(const char* source) const {
  if (source[0] == '/' || folder.empty()) return source;
  return folder + source;
}

void XMLHierarchy::StartElement(void* hierarchy, const char* name, const char** attributes) {
  static_cast<XMLHierarchy*>(hierarchy)->OnStart(name, attributes);
}

void XMLHierarchy::EndElement(void* hierarchy, const char* name) {
  static_cast<XMLHierarchy*>(hierarchy)->OnEnd(name);
}

void XMLHierarchy::OnStart(const char* name, const char** attributes) {
  if (skipLevels > 0) {
    ++skipLevels;
    return;
  }
  if (Is(name, "root")) {
    for (const char** a = attributes; a[0]; a += 2) {
      if (Is(a[0], "source")) {
        LoadObj(SourcePath(a[1]).c_str(), nullptr, &meshes, &progress);
        break;
      }
    }
  } else if (IsModelOrGroup(name)) {
    if (depth >= kMaxDepth) {
      progress.Log("Error at line %i: %s nested deeper than %i levels, skipped with its content!",
                   Line(), name, kMaxDepth);
      skipLevels = 1;
      return;
    }
    ++depth;
    // A node joins its parent (or becomes the root) when its element ends, once it is known
    // to have parts; document order of siblings is kept that way.
    Branch* node = Is(name, "model") ? static_cast<Branch*>(new Model()) : new Group();
    node->parent = current;
    current = node;
    if (node->kind == Branch::kModel) StartModel(attributes);
  } else if (Is(name, "groupmember")) {
    StartGroupMember(attributes);
  } else if (Is(name, "direction")) {
    StartDirection(attributes);
  } else if (Is(name, "limits")) {
    StartLimits(attributes);
  } else {
    progress.Log("Error at line %i: unknowd tag \"%s\"!", Line(), name);
  }
}

void XMLHierarchy::StartModel(const char** attributes) {
  Model* model = static_cast<Model*>(current);
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "collision")) {
      model->collision = IsTrue(a[1]);
    } else if (Is(a[0], "name")) {
      DynamicMesh* mesh = FindMesh(a[1]);
      if (mesh && claimed.count(mesh)) {
        // Two owners would free the mesh twice.
        progress.Log("Error at line %i: mesh \"%s\" belongs to another part, model dropped "
                     "with its subtree!", Line(), a[1]);
        mesh = nullptr;
      } else if (!mesh) {
        progress.Log("Error at line %i: model \"%s\" has no mesh, dropped with its subtree!",
                     Line(), a[1]);
      }
      model->Set(a[1], mesh);
      if (mesh) claimed.insert(mesh);
      return;  // attributes after "name" are not read
    }
  }
  progress.Log("Error at line %i: Model defined without name!", Line());
  progress.Log("Error at line %i: model without name has no mesh, dropped with its subtree!",
               Line());
}

void XMLHierarchy::StartGroupMember(const char** attributes) {
  if (!current || current->kind != Branch::kGroup) {
    progress.Log("Error at line %i: groupmember defined outside group!", Line());
    return;
  }
  Leaf leaf;
  bool centre = false;
  const char* name = nullptr;
  bool taken = false;
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "name")) {
      name = a[1];
      DynamicMesh* mesh = FindMesh(a[1]);
      taken = mesh && claimed.count(mesh);
      leaf.Set(a[1], taken ? nullptr : mesh);
    } else if (Is(a[0], "center")) {
      centre = IsTrue(a[1]);
    } else if (Is(a[0], "collision")) {
      leaf.collision = IsTrue(a[1]);
    }
  }
  if (!name) {
    progress.Log("Error at line %i: groupmember defined without name!", Line());
    progress.Log("Error at line %i: groupmember without name has no mesh, dropped!", Line());
  } else if (taken) {
    progress.Log("Error at line %i: mesh \"%s\" belongs to another part, groupmember dropped!",
                 Line(), name);
  } else if (!leaf.mesh) {
    progress.Log("Error at line %i: groupmember \"%s\" has no mesh, dropped!", Line(), name);
  }
  if (!leaf.mesh) {
    leaf.Release();
    return;
  }
  claimed.insert(leaf.mesh);
  Group* group = static_cast<Group*>(current);
  if (centre) {
    group->Members().AddFirst(leaf);
  } else {
    group->Members().Add(leaf);
  }
}

void XMLHierarchy::StartDirection(const char** attributes) {
  if (!current) {
    progress.Log("Error at line %i: direction defined outside a model or a group!", Line());
    return;
  }
  V3D v = kZero;
  for (const char** a = attributes; a[0]; a += 2) {
    if (a[0][0] == '\0' || a[0][1] != '\0') continue;
    const float value = static_cast<float>(std::atof(a[1]));
    switch (a[0][0]) {
      case 'x': case 'X': v.x = value; break;
      case 'y': case 'Y': v.z = -value; break;
      case 'z': case 'Z': v.y = value; break;
      default: break;
    }
  }
  const float length = Length(v);
  if (!(length > 0.0f) || !std::isfinite(length)) {
    // Dividing by it would give the node an axis that is not a number.
    progress.Log("Error at line %i: direction %s, the axis stays undefined!", Line(),
                 length == 0.0f ? "of zero length" : "not finite");
    current->direction = kZero;
    current->length = 0.0f;
    return;
  }
  current->direction = v / length;
  current->length = length;
}

void XMLHierarchy::StartLimits(const char** attributes) {
  if (!current) {
    progress.Log("Error at line %i: limits defined outside a model or a group!", Line());
    return;
  }
  JointLimits parsed;
  std::string error;
  if (!ParseLimits(attributes, &parsed, &error)) {
    progress.Log("Error at line %i: %s, the node has no limits!", Line(), error.c_str());
    limits.erase(current);
    return;
  }
  limits[current] = parsed;
}

void XMLHierarchy::OnEnd(const char* name) {
  if (skipLevels > 0) {
    --skipLevels;
    return;
  }
  if (IsModelOrGroup(name)) EndNode(name);
}

void XMLHierarchy::EndNode(const char* name) {
  Branch* node = current;
  if (!node) return;
  --depth;
  current = node->parent;
  bool hasParts;
  if (node->kind == Branch::kModel) {
    hasParts = static_cast<Model*>(node)->mesh != nullptr;  // its drop line came at the start
  } else {
    hasParts = static_cast<Group*>(node)->FirstMember() != nullptr;
    if (!hasParts) {
      progress.Log("Error at line %i: group without members, dropped with its subtree!", Line());
    }
  }
  if (!hasParts) {
    discarded.push_back(node);
  } else if (node->parent) {
    node->parent->Children().Add(node);
  } else {
    if (root) {
      progress.Log("Error at line %i: a second top-level %s replaces the earlier root!", Line(),
                   name);
      discarded.push_back(root);
    }
    root = node;
  }
}

DynamicMesh* XMLHierarchy::FindMesh(const char* name) {
  for (MyList<DynamicMesh*>::Node* node = meshes.first; node; node = node->next) {
    if (node->value && EqualIgnoringAsciiCase(node->value->name, name)) return node->value;
  }
  ErrorBox("ERROR", "model \"%s\" not found!", name);
  return nullptr;
}

void XMLHierarchy::DiscardAll() {
  // Open nodes are not linked to their open parents yet: each goes on its own.
  while (current) {
    Branch* parentNode = current->parent;
    delete current;
    current = parentNode;
  }
  delete root;
  root = nullptr;
  for (Branch* node : discarded) delete node;
  discarded.clear();
  for (MyList<DynamicMesh*>::Node* node = meshes.first; node; node = node->next) {
    if (!claimed.count(node->value)) delete node->value;
  }
  meshes.Clear();
  claimed.clear();
  depth = skipLevels = 0;
}

void XMLHierarchy::ReleaseUnused() {
  MeshesOf live;
  if (root) root->ForEachLeaf(live);
  for (Branch* node : discarded) delete node;
  discarded.clear();
  for (MyList<DynamicMesh*>::Node* node = meshes.first; node;) {
    MyList<DynamicMesh*>::Node* next = node->next;
    if (!claimed.count(node->value)) delete node->value;
    if (!live.meshes.count(node->value)) meshes.Remove(node);
    node = next;
  }
  claimed.clear();
}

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

void XMLHierarchy::Update(const V3D& eye, const V3D& viewDirection, float nearPlane) {
  if (inputState.f2Down && !f2WasDown) collisionsEnabled = !collisionsEnabled;
  f2WasDown = inputState.f2Down;

  int16_t previousX = 0;
  int16_t previousY = 0;
  const LeftButtonAction action = StepLeftButton(leftButton, inputState, &previousX, &previousY);
  if (camera && clientWidth > 0 && clientHeight > 0) {
    const V2D mouse = PixelsToNdc(inputState.mouseX, inputState.mouseY, clientWidth, clientHeight);
    switch (action) {
      case LeftButtonAction::kRotateAboutAxis:
      case LeftButtonAction::kMoveEnd:
        if (!dragNode && current) {
          dragNode = current;
          MatrixCopy(current->local, dragBefore);
        }
        if (action == LeftButtonAction::kMoveEnd) {
          MoveEnd(mouse);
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
  // The drag ends with the button: whatever its steps changed is one step (none when every
  // step was refused or degenerate).
  if (dragNode && !inputState.leftDown) {
    history.Push({ChangeOf(dragNode, dragBefore)});
    dragNode = nullptr;
  }
  HandlePoseKeys();
  if (root) root->Update(eye, viewDirection, nearPlane);
}

void XMLHierarchy::Draw(float grey) {
  if (!root) return;
  glColor3f(grey, grey, grey);
  root->DrawModel();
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

void XMLHierarchy::MoveEnd(V2D mouse) {
  if (!current || !camera) return;
  Branch* node = current;
  node->UpdateMatrices();
  const float* matrix = node->GetMatrix();
  if (!matrix) return;
  float world[16];
  MatrixCopy(matrix, world);
  float trial[16];
  if (!MoveEndMatrix(world, node->direction, node->length, *camera, mouse, inputState.ctrlDown,
                     trial)) {
    return;
  }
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
  float kept[16];
  MatrixCopy(node->local, kept);
  node->SetWorldMatrix(world);
  if (collisionsEnabled && root && node->TryCollision(root)) {
    MatrixCopy(kept, node->local);
    node->dirty = true;
    return false;
  }
  return true;
}

bool XMLHierarchy::TryLocal(Branch* node, const float* local) {
  // Nothing to do: the world matrices stay as they are, bit for bit.
  if (std::memcmp(local, node->local, sizeof node->local) == 0) return true;
  float kept[16];
  MatrixCopy(node->local, kept);
  MatrixCopy(local, node->local);
  node->dirty = true;
  const bool refused = collisionsEnabled && root && node->TryCollision(root);
  if (refused) {
    MatrixCopy(kept, node->local);
    node->dirty = true;
  }
  if (root) root->UpdateMatrices();
  return !refused;
}

void XMLHierarchy::CaptureRestPose() {
  nodes.clear();
  rest.clear();
  CollectNodes(root, &nodes);
  index = NodeIndex(nodes);
  // Limits of dropped nodes go with them.
  std::unordered_map<Branch*, JointLimits> kept;
  for (Branch* node : nodes) {
    auto found = limits.find(node);
    if (found != limits.end()) kept.insert(*found);
  }
  limits.swap(kept);
  for (Branch* node : nodes) {
    Rest& entry = rest[node];
    MatrixCopy(node->local, entry.local);
    const float* world = node->GetMatrix();
    entry.pivot = world ? V3D{world[12], world[13], world[14]} : kZero;
  }
  std::vector<std::pair<V3D, V3D>> pairs;
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    if (!name) continue;
    for (const SideWord& word : SideWords(name)) {
      if (!word.left) continue;
      Branch* other = index.Find(SwapSide(name, word).c_str());
      if (other && other != node) {
        pairs.push_back({rest[node].pivot, rest[other].pivot});
        break;
      }
    }
  }
  symmetryNormal = SymmetryNormal(pairs);
  symmetryPoint = root ? rest[root].pivot : kZero;
}

const float* XMLHierarchy::RestLocal(Branch* node) const {
  auto found = rest.find(node);
  return found == rest.end() ? nullptr : found->second.local;
}

void XMLHierarchy::HandlePoseKeys() {
  const bool z = zKey.Pressed(inputState.zDown);
  const bool y = yKey.Pressed(inputState.yDown);
  const bool s = sKey.Pressed(inputState.sDown);
  const bool l = lKey.Pressed(inputState.lDown);
  const bool r = rKey.Pressed(inputState.rDown);
  const bool m = mKey.Pressed(inputState.mDown);
  // A drag is one step: nothing may change the pose under it.
  if (inputState.leftDown) return;
  const bool ctrl = inputState.ctrlDown;
  const bool shift = inputState.shiftDown;
  if (ctrl && z) {
    if (shift) {
      Redo();
    } else {
      Undo();
    }
  }
  if (ctrl && y) Redo();
  if (ctrl && s) SavePose(PosePath());
  if (ctrl && l) LoadPose(PosePath());
  if (!ctrl && r) {
    if (shift) {
      ResetAll();
    } else {
      ResetNode(current);
    }
  }
  if (!ctrl && m) Mirror();
}

void XMLHierarchy::ApplyStep(const std::vector<PoseChange>& changes) {
  for (const PoseChange& change : changes) {
    // A node whose local stays keeps its world matrix bit for bit (recomputing it from the
    // parent could differ in the last bit), so a pose read back prints as it was saved.
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  history.Push(changes);
  if (root) root->UpdateMatrices();
}

bool XMLHierarchy::Undo() {
  if (!history.Undo()) return false;
  if (root) root->UpdateMatrices();
  return true;
}

bool XMLHierarchy::Redo() {
  if (!history.Redo()) return false;
  if (root) root->UpdateMatrices();
  return true;
}

void XMLHierarchy::ResetNode(Branch* node) {
  const float* restLocal = RestLocal(node);
  if (!restLocal) return;
  float before[16];
  MatrixCopy(node->local, before);
  if (TryLocal(node, restLocal)) history.Push({ChangeOf(node, before)});
}

void XMLHierarchy::ResetAll() {
  std::vector<PoseChange> changes;
  for (Branch* node : nodes) {
    PoseChange change;
    change.node = node;
    MatrixCopy(node->local, change.before);
    MatrixCopy(rest[node].local, change.after);
    changes.push_back(change);
  }
  ApplyStep(changes);
}

void XMLHierarchy::Mirror() {
  if (!current) {
    std::printf("mirror: no part selected\n");
    std::fflush(stdout);
    return;
  }
  Branch* other = FindCounterpart(index, current);
  if (!other) {
    const char* name = NodeName(current);
    std::printf("mirror: \"%s\" has no counterpart on the other side\n", name ? name : "");
    std::fflush(stdout);
    return;
  }
  float before[16], mirrored[16];
  MatrixCopy(other->local, before);
  MirroredLocal(current->local, symmetryNormal, other->local, mirrored);
  if (TryLocal(other, mirrored)) history.Push({ChangeOf(other, before)});
}

bool XMLHierarchy::SavePose(const std::string& path) {
  std::string error;
  if (!WriteFileAtomically(path, FormatPose(nodes), &error)) {
    ReportError("pose file \"%s\" not written: %s", path.c_str(), error.c_str());
    return false;
  }
  std::printf("pose written to \"%s\"\n", path.c_str());
  std::fflush(stdout);
  return true;
}

bool XMLHierarchy::LoadPose(const std::string& path) {
  std::string text, error;
  std::vector<PoseEntry> entries;
  std::vector<PoseChange> changes;
  if (!ReadTextFile(path, &text, &error) || !ParsePose(text, &entries, &error) ||
      !MatchPose(entries, index, &changes, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  ApplyStep(changes);
  std::printf("pose read from \"%s\"\n", path.c_str());
  std::fflush(stdout);
  return true;
}

std::string XMLHierarchy::PosePath() const { return PosePathBeside(figurePath); }
