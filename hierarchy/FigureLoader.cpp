// Reading the figure file: the element handlers build the tree, then the set-up runs.
#include "hierarchy/FigureLoader.h"

#include <expat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "figure/PrepareBatch.h"
#include "model/FigureAxes.h"
#include "hierarchy/MeshIndex.h"
#include "figure/NodeNames.h"
#include "import/GltfFigure.h"
#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "platform/ErrorBox.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPool.h"
#include "platform/LogSink.h"
#include "view/Matrix.h"

namespace {
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool IsTrue(const char* value) { return Is(value, "true") || Is(value, "1"); }

bool IsModelOrGroup(const char* name) { return Is(name, "model") || Is(name, "group"); }

// Collects the meshes of a subtree.
class MeshesOf : public Branch::LeafFunc {
 public:
  void operator()(Leaf& leaf) override {
    if (meshes.insert(leaf.mesh).second) inOrder.push_back(leaf.mesh);
  }
  std::unordered_set<const DynamicMesh*> meshes;
  std::vector<DynamicMesh*> inOrder;  // pre-order of the tree
};

DynamicMesh* FoundOrReported(DynamicMesh* mesh, const char* name) {
  if (!mesh) ErrorBox("ERROR", "model \"%s\" not found!", name);
  return mesh;
}
}  // namespace

DynamicMesh* FindMesh(const MyList<DynamicMesh*>& meshes, const char* name) {
  return FoundOrReported(MeshIndex(&meshes).Find(name), name);
}

FigureLoader::FigureLoader(LogSink* progress) : progress(progress) {}

FigureLoader::~FigureLoader() {
  if (parser) XML_ParserFree(parser);
}

Branch* FigureLoader::Load(const char* path, MyList<DynamicMesh*>* meshList) {
  meshes = meshList;
  meshIndex = MeshIndex(meshes);
  if (IsGltfPath(path)) {
    progress->Open("Reading glTF");
    root = ReadGltfFigure(path, progress);
    // The importer's parts own their meshes already.
    MeshesOf imported;
    if (root) root->ForEachLeaf(imported);
    for (DynamicMesh* mesh : imported.inOrder) {
      meshes->Add(mesh);
      claimed.insert(mesh);
    }
  } else {
    progress->Open("Parsing XML");
    progress->Log("Open file %s", path);
    if (!Read(path)) {
      // A tree that was never set up cannot be posed: go on with an empty figure instead.
      DiscardAll();
      progress->WaitForOk();
      return nullptr;
    }
    TurnToAxes();
  }
  progress->Log("Setup hierarchy...");
  if (root) {
    // The parts' edge lists are built on the worker threads; the walk sets the matrices.
    PrepareBatch batch;
    root->Setup(progress, &batch);
    batch.Finish();
  }
  ReleaseUnused();
  progress->WaitForOk();
  Branch* figure = root;
  root = nullptr;
  return figure;
}

bool FigureLoader::Read(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash) folder.assign(path, slash + 1);

  parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, this);
  FILE* file = nullptr;
  size_t size = 0;
  const OpenResult opened = OpenRegularFile(path, &file, &size);
  if (opened != OpenResult::kOpened) {
    progress->Log(opened == OpenResult::kNotRegular ? "Error: \"%s\" is not a regular file!"
                                                    : "Error: can't open \"%s\"!", path);
    return false;
  }
  XML_SetElementHandler(parser, StartElement, EndElement);

  bool read = true;
  char buffer[kBlockSize];
  for (;;) {
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    if (std::ferror(file)) {
      // A file that breaks off (a failing disk).
      progress->Log("Error: can't read \"%s\"!", path);
      read = false;
      break;
    }
    const bool final = std::feof(file) != 0;
    if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) {
      // An OBJ file that changed while it was read has said why itself.
      if (!objChanged) progress->Log("Error at line %i:%s", Line(), XML_ErrorString(XML_GetErrorCode(parser)));
      read = false;
      break;
    }
    if (final) break;
  }
  std::fclose(file);
  XML_ParserFree(parser);
  parser = nullptr;
  return read;
}

void FigureLoader::ReadPoseLibrary(const char** attributes) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (!Is(a[0], "poses")) continue;
    // A name, not a path: a figure file from elsewhere must not send saved poses elsewhere.
    const std::string name = a[1];
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
      progress->Log("Error at line %i: poses \"%s\" is not the name of a folder beside the figure, the figure's own library is used!",
                    Line(), a[1]);
    } else {
      poseLibrary = name;
    }
  }
}

void FigureLoader::ReadAxes(const char** attributes) {
  axesRead = true;
  const char* upText = nullptr;
  const char* frontText = nullptr;
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "up")) upText = a[1];
    if (Is(a[0], "front")) frontText = a[1];
  }
  if (upText && !ParseFileAxis(upText, &up)) {
    progress->Log("Error at line %i: up \"%s\" is none of x, y, z, -x, -y, -z, taken as y!",
                  Line(), upText);
    up = kAxisY;
  }
  front = DefaultFront(up);
  if (!frontText) return;
  V3D given;
  if (!ParseFileAxis(frontText, &given)) {
    progress->Log("Error at line %i: front \"%s\" is none of x, y, z, -x, -y, -z, taken as %s!",
                  Line(), frontText, FileAxisName(front));
  } else if (Dot(given, up) != 0.0f) {
    progress->Log("Error at line %i: front \"%s\" lies along up, taken as %s!", Line(),
                  frontText, FileAxisName(front));
  } else {
    front = given;
  }
}

void FigureLoader::TurnToAxes() {
  float turn[16], identity[16];
  FigureTurn(up, front, turn);
  MatrixIdentity(identity);
  if (!root || MatrixEqual(turn, identity)) return;
  MeshesOf used;
  root->ForEachLeaf(used);
  // Each mesh is turned on its own; a large figure's parts are turned side by side.
  WorkerPool::Shared().ParallelFor(used.inOrder.size(),
                                   [&](size_t i) { used.inOrder[i]->TransformAll(turn); });
  for (NodeKeypoint& point : keypoints) point.local = TransformPoint(turn, point.local);
  // Axes given by direction elements are in the file's frame too.
  std::vector<Branch*> pending = {root};
  while (!pending.empty()) {
    Branch* node = pending.back();
    pending.pop_back();
    node->direction = TransformDirection(turn, node->direction);
    for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
      pending.push_back(child->value);
    }
  }
}

int FigureLoader::Line() const {
  if (!parser) return 0;
  XML_Size line = XML_GetCurrentLineNumber(parser);
  return line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line);
}

std::string FigureLoader::SourcePath(const char* source) const {
  if (source[0] == '/' || folder.empty()) return source;
  return folder + source;
}

void FigureLoader::StartElement(void* loader, const char* name, const char** attributes) {
  static_cast<FigureLoader*>(loader)->OnStart(name, attributes);
}

void FigureLoader::EndElement(void* loader, const char* name) {
  static_cast<FigureLoader*>(loader)->OnEnd(name);
}

void FigureLoader::OnStart(const char* name, const char** attributes) {
  if (skipLevels > 0) {
    ++skipLevels;
    return;
  }
  if (Is(name, "root")) {
    if (!axesRead) {
      ReadAxes(attributes);
      ReadPoseLibrary(attributes);
    }
    for (const char** a = attributes; a[0]; a += 2) {
      if (Is(a[0], "source")) {
        sources.push_back(SourcePath(a[1]));
        if (!LoadObj(sources.back().c_str(), nullptr, meshes, progress)) {
          // Its meshes are no figure: reading ends, and the figure is empty.
          objChanged = true;
          XML_StopParser(parser, XML_FALSE);
        }
        break;
      }
    }
  } else if (IsModelOrGroup(name)) {
    if (depth >= kMaxDepth) {
      progress->Log("Error at line %i: %s nested deeper than %i levels, skipped with its content!",
                    Line(), name, kMaxDepth);
      skipLevels = 1;
      return;
    }
    ++depth;
    // A node joins its parent (or becomes the root) when its element ends, once it is known
    // to have parts; document order of siblings is kept that way.
    Branch* node = Is(name, "model") ? static_cast<Branch*>(new Model()) : new Group();
    node->parent = open;
    open = node;
    if (node->kind == Branch::kModel) StartModel(attributes);
  } else if (Is(name, "groupmember")) {
    StartGroupMember(attributes);
  } else if (Is(name, "direction")) {
    StartDirection(attributes);
  } else if (Is(name, "limits")) {
    StartLimits(attributes);
  } else if (Is(name, "keypoint")) {
    StartKeypoint(attributes);
  } else {
    progress->Log("Error at line %i: unknowd tag \"%s\"!", Line(), name);
  }
}

void FigureLoader::StartModel(const char** attributes) {
  Model* model = static_cast<Model*>(open);
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "collision")) {
      model->collision = IsTrue(a[1]);
    } else if (Is(a[0], "name")) {
      DynamicMesh* mesh = FoundOrReported(meshIndex.Find(a[1]), a[1]);
      if (mesh && claimed.count(mesh)) {
        // Two owners would free the mesh twice.
        progress->Log("Error at line %i: mesh \"%s\" belongs to another part, model dropped "
                      "with its subtree!", Line(), a[1]);
        mesh = nullptr;
      } else if (!mesh) {
        progress->Log("Error at line %i: model \"%s\" has no mesh, dropped with its subtree!",
                      Line(), a[1]);
      }
      model->Set(a[1], mesh);
      if (mesh) claimed.insert(mesh);
      return;  // attributes after "name" are not read
    }
  }
  progress->Log("Error at line %i: Model defined without name!", Line());
  progress->Log("Error at line %i: model without name has no mesh, dropped with its subtree!",
                Line());
}

void FigureLoader::StartGroupMember(const char** attributes) {
  if (!open || open->kind != Branch::kGroup) {
    progress->Log("Error at line %i: groupmember defined outside group!", Line());
    return;
  }
  Leaf leaf;
  bool centre = false;
  const char* name = nullptr;
  bool taken = false;
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "name")) {
      name = a[1];
      DynamicMesh* mesh = FoundOrReported(meshIndex.Find(a[1]), a[1]);
      taken = mesh && claimed.count(mesh);
      leaf.Set(a[1], taken ? nullptr : mesh);
    } else if (Is(a[0], "center")) {
      centre = IsTrue(a[1]);
    } else if (Is(a[0], "collision")) {
      leaf.collision = IsTrue(a[1]);
    }
  }
  if (!name) {
    progress->Log("Error at line %i: groupmember defined without name!", Line());
    progress->Log("Error at line %i: groupmember without name has no mesh, dropped!", Line());
  } else if (taken) {
    progress->Log("Error at line %i: mesh \"%s\" belongs to another part, groupmember dropped!",
                  Line(), name);
  } else if (!leaf.mesh) {
    progress->Log("Error at line %i: groupmember \"%s\" has no mesh, dropped!", Line(), name);
  }
  if (!leaf.mesh) {
    leaf.Release();
    return;
  }
  claimed.insert(leaf.mesh);
  Group* group = static_cast<Group*>(open);
  if (centre) {
    group->Members().AddFirst(leaf);
  } else {
    group->Members().Add(leaf);
  }
}

void FigureLoader::StartDirection(const char** attributes) {
  if (!open) {
    progress->Log("Error at line %i: direction defined outside a model or a group!", Line());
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
    progress->Log("Error at line %i: direction %s, the axis stays undefined!", Line(),
                  length == 0.0f ? "of zero length" : "not finite");
    open->direction = kZero;
    open->length = 0.0f;
    return;
  }
  open->direction = v / length;
  open->length = length;
}

void FigureLoader::StartLimits(const char** attributes) {
  if (!open) {
    progress->Log("Error at line %i: limits defined outside a model or a group!", Line());
    return;
  }
  JointLimits parsed;
  std::string error;
  if (!ParseLimits(attributes, &parsed, &error)) {
    progress->Log("Error at line %i: %s, the node has no limits!", Line(), error.c_str());
    limits.erase(open);
    return;
  }
  limits[open] = parsed;
}

void FigureLoader::StartKeypoint(const char** attributes) {
  if (!open) {
    progress->Log("Error at line %i: keypoint defined outside a model or a group, dropped!",
                  Line());
    return;
  }
  NodeKeypoint point;
  V3D file;
  std::string error;
  if (!ParseKeypoint(attributes, &point.name, &file, &error)) {
    progress->Log("Error at line %i: %s, dropped!", Line(), error.c_str());
    return;
  }
  for (const NodeKeypoint& earlier : keypoints) {
    if (earlier.name == point.name) {
      progress->Log("Error at line %i: keypoint \"%s\" named twice, the second dropped!", Line(),
                    point.name.c_str());
      return;
    }
  }
  point.node = open;
  point.local = {file.x, -file.z, file.y};  // the OBJ reader's frame change
  keypoints.push_back(point);
}

void FigureLoader::PlaceKeypoints() {
  std::vector<Branch*> nodes;
  CollectNodes(root, &nodes);
  const std::unordered_set<Branch*> live(nodes.begin(), nodes.end());
  std::vector<NodeKeypoint> placed;
  for (NodeKeypoint& point : keypoints) {
    if (!live.count(point.node)) continue;
    const float* inverse = point.node->GetInverseMatrix();
    if (inverse) point.local = TransformPoint(inverse, point.local);
    placed.push_back(point);
  }
  keypoints.swap(placed);
}

void FigureLoader::OnEnd(const char* name) {
  if (skipLevels > 0) {
    --skipLevels;
    return;
  }
  if (IsModelOrGroup(name)) EndNode(name);
}

void FigureLoader::EndNode(const char* name) {
  Branch* node = open;
  if (!node) return;
  --depth;
  open = node->parent;
  bool hasParts;
  if (node->kind == Branch::kModel) {
    hasParts = static_cast<Model*>(node)->mesh != nullptr;  // its drop line came at the start
  } else {
    hasParts = static_cast<Group*>(node)->FirstMember() != nullptr;
    if (!hasParts) {
      progress->Log("Error at line %i: group without members, dropped with its subtree!", Line());
    }
  }
  if (!hasParts) {
    discarded.push_back(node);
  } else if (node->parent) {
    node->parent->Children().Add(node);
  } else {
    if (root) {
      progress->Log("Error at line %i: a second top-level %s replaces the earlier root!", Line(),
                    name);
      discarded.push_back(root);
    }
    root = node;
  }
}

void FigureLoader::DiscardAll() {
  // Open nodes are not linked to their open parents yet: each goes on its own.
  while (open) {
    Branch* parentNode = open->parent;
    delete open;
    open = parentNode;
  }
  delete root;
  root = nullptr;
  for (Branch* node : discarded) delete node;
  discarded.clear();
  limits.clear();
  keypoints.clear();
  for (MyList<DynamicMesh*>::Node* node = meshes->first; node; node = node->next) {
    if (!claimed.count(node->value)) delete node->value;
  }
  meshes->Clear();
  claimed.clear();
  depth = skipLevels = 0;
}

void FigureLoader::ReleaseUnused() {
  MeshesOf live;
  if (root) root->ForEachLeaf(live);
  // Limits of dropped nodes go with them (the pointers would dangle).
  std::vector<Branch*> nodes;
  CollectNodes(root, &nodes);
  std::unordered_map<Branch*, JointLimits> kept;
  for (Branch* node : nodes) {
    auto found = limits.find(node);
    if (found != limits.end()) kept.insert(*found);
  }
  limits.swap(kept);
  PlaceKeypoints();
  for (Branch* node : discarded) delete node;
  discarded.clear();
  for (MyList<DynamicMesh*>::Node* node = meshes->first; node;) {
    MyList<DynamicMesh*>::Node* next = node->next;
    if (!claimed.count(node->value)) delete node->value;
    if (!live.meshes.count(node->value)) meshes->Remove(node);
    node = next;
  }
  claimed.clear();
}
