// The walk over the scene, the split of skinned meshes and the kept nodes made into parts of
// the description.
#include "import/GltfSceneReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "import/DominantJoint.h"
#include "import/GltfAccessor.h"
#include "import/GltfCompression.h"
#include "import/GltfDraco.h"
#include "import/GltfFigureNotes.h"
#include "import/GltfMatrix.h"
#include "mesh/DynamicMesh.h"
#include "mesh/Vertex.h"
#include "model/FigureDescription.h"
#include "platform/LogSink.h"

namespace {
// Deeper node trees are cut there: the figure's tree is walked recursively.
constexpr int kMaxDepth = 1000;

// What the figure needs to know of one node of the scene.
struct NodeInfo {
  bool inScene = false;
  int depth = 0;
  std::vector<int> children;  // in the scene's tree, in file order
  Matrix4 world = Identity();
  bool isJoint = false;
  bool hasBind = false;
  double bind[3] = {0.0, 0.0, 0.0};  // the joint's bind position, in the file's frame
  std::vector<Vertex> corners;      // the node's triangles, figure frame, three per triangle
  bool split = false;               // some of them are a piece of a skinned mesh
  // Whether the node becomes a part (a joint, or a node with triangles), with its mesh made
  // of corners (owned here until described) and how many triangles were given to it.
  bool kept = false;
  DynamicMesh* mesh = nullptr;
  size_t given = 0;
};

// A kept node made into a part, with the parts that hang from it.
struct Piece {
  NodeDescription node;
  bool joint = false;
  std::vector<Piece> children;
};

// Extensions that leave the geometry as it is: a file that requires one is read without it.
bool HarmlessExtension(const std::string& name) {
  static const char* const kHarmless[] = {
      "KHR_materials_", "KHR_texture_", "EXT_texture_", "KHR_lights_punctual",
      "KHR_mesh_quantization", "KHR_xmp", "KHR_animation_pointer"};
  for (const char* prefix : kHarmless) {
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  }
  return false;
}

class SceneReader {
 public:
  SceneReader(const tinygltf::Model& model, LogSink* log)
      : model(model), log(log), nodes(model.nodes.size()) {}
  ~SceneReader() {
    for (NodeInfo& info : nodes) delete info.mesh;
  }
  SceneReader(const SceneReader&) = delete;
  SceneReader& operator=(const SceneReader&) = delete;

  void Read(FigureDescription* description) {
    if (!CheckExtensions()) return;
    WalkScene();
    ReadSkins();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].inScene) ReadMesh(static_cast<int>(i));
    }
    LogSkipped();
    BuildMeshes();
    std::vector<Piece> top;
    for (int index : roots) Collect(index, nullptr, &top);
    if (dropped > 0) log->Log("glTF: %zu triangles without area or with corners not finite are left out", dropped);
    if (top.empty()) {
      log->Log("Error: the glTF file has no mesh to show, the figure is empty!");
      return;
    }
    if (top.size() == 1) {
      Describe(&top[0], -1, description);
      return;
    }
    // Several separate pieces: they hang from a root of their own at the origin.
    Piece root;
    DynamicMesh* none = new DynamicMesh();
    Build(none, {});
    root.node = MakePart("scene", none, kZero);
    root.children = std::move(top);
    Describe(&root, -1, description);
  }

 private:
  bool CheckExtensions() {
    bool readable = true;
    for (const std::string& name : model.extensionsRequired) {
      // The compressions are decoded before the scene is read, or the file is refused.
      if (HarmlessExtension(name) || IsCompressionExtension(name)) continue;
      log->Log("Error: the glTF file requires the extension %s, which is not read!",
               name.c_str());
      readable = false;
    }
    for (const std::string& name : model.extensionsUsed) {
      if (name == kMeshoptExtension && !CompressionDecoded(name) && readable) {
        log->Log("Error: %s: its meshes are skipped!", UnreadCompressionText("", name).c_str());
        meshoptUsed = true;
      }
    }
    return readable;
  }

  // Marks the nodes of the scene, their depths, children and world matrices; a node reached
  // twice (a cycle, or two parents) is kept at its first place.
  void WalkScene() {
    int scene = model.defaultScene;
    if (scene < 0 || static_cast<size_t>(scene) >= model.scenes.size()) scene = model.scenes.empty() ? -1 : 0;
    if (scene >= 0) {
      roots = model.scenes[static_cast<size_t>(scene)].nodes;
    } else {
      // No scene: every node that is nobody's child is a root.
      std::vector<bool> isChild(nodes.size(), false);
      for (const tinygltf::Node& node : model.nodes) {
        for (int child : node.children) {
          if (Valid(child)) isChild[static_cast<size_t>(child)] = true;
        }
      }
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (!isChild[i]) roots.push_back(static_cast<int>(i));
      }
    }
    std::vector<int> accepted;
    for (int index : roots) {
      if (Enter(index, nullptr, 0)) accepted.push_back(index);
    }
    roots = accepted;
    // Depth-first with a stack of its own: a long chain of nodes must not exhaust ours.
    std::vector<int> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
      const int index = pending.back();
      pending.pop_back();
      NodeInfo& info = nodes[static_cast<size_t>(index)];
      for (int child : model.nodes[static_cast<size_t>(index)].children) {
        if (Enter(child, &info, info.depth + 1)) info.children.push_back(child);
      }
      pending.insert(pending.end(), info.children.rbegin(), info.children.rend());
    }
  }

  bool Enter(int index, const NodeInfo* parent, int depth) {
    if (!Valid(index)) {
      log->Log("Error: the glTF scene names node %d, which does not exist!", index);
      return false;
    }
    NodeInfo& info = nodes[static_cast<size_t>(index)];
    if (info.inScene) {
      log->Log("Error: glTF node %d appears twice in the tree, kept at its first place!", index);
      return false;
    }
    if (depth >= kMaxDepth) {
      log->Log("Error: glTF node %d lies deeper than %d levels, skipped with its subtree!", index,
               kMaxDepth);
      return false;
    }
    info.inScene = true;
    info.depth = depth;
    const Matrix4 local = NodeMatrix(model.nodes[static_cast<size_t>(index)]);
    info.world = parent ? Multiply(parent->world, local) : local;
    return true;
  }

  bool Valid(int node) const { return node >= 0 && static_cast<size_t>(node) < nodes.size(); }

  void ReadSkins() {
    for (size_t s = 0; s < model.skins.size(); ++s) {
      const tinygltf::Skin& skin = model.skins[s];
      std::vector<float> inverseBind;
      std::string error;
      if (skin.inverseBindMatrices >= 0 &&
          (!ReadFloatAccessor(model, skin.inverseBindMatrices, 16, &inverseBind, &error) ||
           inverseBind.size() < 16 * skin.joints.size())) {
        if (error.empty()) error = "has fewer matrices than the skin has joints";
        log->Log("Error: the inverse bind matrices of glTF skin %zu %s: its joints stay where "
                 "their nodes are!", s, error.c_str());
        inverseBind.clear();
      }
      for (size_t j = 0; j < skin.joints.size(); ++j) {
        const int joint = skin.joints[j];
        if (!Valid(joint) || !nodes[static_cast<size_t>(joint)].inScene) continue;
        NodeInfo& info = nodes[static_cast<size_t>(joint)];
        info.isJoint = true;
        if (info.hasBind || inverseBind.empty()) continue;
        Matrix4 matrix;
        std::copy(inverseBind.begin() + static_cast<long>(16 * j),
                  inverseBind.begin() + static_cast<long>(16 * j + 16), matrix.begin());
        info.hasBind = InverseTranslation(matrix, info.bind);
      }
    }
  }

  void ReadMesh(int index) {
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    if (node.mesh < 0) return;
    if (static_cast<size_t>(node.mesh) >= model.meshes.size()) {
      log->Log("Error: glTF node %d names mesh %d, which does not exist!", index, node.mesh);
      return;
    }
    const tinygltf::Mesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
    const tinygltf::Skin* skin = nullptr;
    if (node.skin >= 0) {
      if (static_cast<size_t>(node.skin) < model.skins.size()) {
        skin = &model.skins[static_cast<size_t>(node.skin)];
      } else {
        log->Log("Error: glTF node %d names skin %d, which does not exist: its mesh is not "
                 "split!", index, node.skin);
      }
    }
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      std::string error;
      if (!ReadPrimitive(index, mesh.primitives[p], skin, &error)) {
        log->Log("Error: primitive %zu of glTF mesh \"%s\" %s, skipped!", p, mesh.name.c_str(),
                 error.c_str());
      }
      if (!mesh.primitives[p].targets.empty()) morphTargets = true;
    }
  }

  // The triangles of one primitive, each to the node it follows.
  bool ReadPrimitive(int index, const tinygltf::Primitive& primitive, const tinygltf::Skin* skin,
                     std::string* error) {
    const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        mode != TINYGLTF_MODE_TRIANGLE_FAN) {
      ++pointsAndLines;
      return true;
    }
    if (primitive.extensions.count(kDracoExtension)) {
      *error = DracoPrimitiveProblem(primitive);
      return false;
    }
    if (meshoptUsed) {
      *error = "may be compressed with EXT_meshopt_compression, which this build of Karvel does not read";
      return false;
    }
    std::vector<float> positions, normals;
    if (!ReadAttribute(primitive, "POSITION", 3, &positions, error)) return false;
    const size_t vertexCount = positions.size() / 3;
    if (primitive.attributes.count("NORMAL") &&
        (!ReadAttribute(primitive, "NORMAL", 3, &normals, error) || normals.size() != positions.size())) {
      if (error->empty()) *error = "has a NORMAL count that differs from its POSITION count";
      return false;
    }
    std::vector<uint32_t> indices;
    if (primitive.indices >= 0) {
      if (!ReadIndexAccessor(model, primitive.indices, 1, &indices, error)) {
        *error = "has indices that " + *error;
        return false;
      }
    } else {
      indices.resize(vertexCount);
      for (size_t i = 0; i < vertexCount; ++i) indices[i] = static_cast<uint32_t>(i);
    }
    std::vector<std::vector<JointWeight>> influences;
    if (skin && !ReadInfluences(primitive, vertexCount, &influences, error)) return false;
    std::vector<int> depth;
    if (skin) {
      for (int joint : skin->joints) {
        depth.push_back(Valid(joint) && nodes[static_cast<size_t>(joint)].inScene
                            ? nodes[static_cast<size_t>(joint)].depth
                            : kMaxDepth);
      }
    }
    // A skinned mesh rests in its bind pose, where its vertices are as stored; another mesh
    // is where its node puts it.
    const Matrix4 placement = skin ? Identity() : nodes[static_cast<size_t>(index)].world;
    const double sign = Determinant3(placement) < 0.0 ? -1.0 : 1.0;

    size_t triangles = indices.size() < 3 ? 0 : (mode == TINYGLTF_MODE_TRIANGLES ? indices.size() / 3 : indices.size() - 2);
    for (size_t t = 0; t < triangles; ++t) {
      uint32_t corner[3];
      if (mode == TINYGLTF_MODE_TRIANGLES) {
        corner[0] = indices[3 * t], corner[1] = indices[3 * t + 1], corner[2] = indices[3 * t + 2];
      } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Every second triangle of a strip turns the other way round.
        corner[0] = indices[t], corner[1] = indices[t + 1 + (t & 1)], corner[2] = indices[t + 2 - (t & 1)];
      } else {
        corner[0] = indices[0], corner[1] = indices[t + 1], corner[2] = indices[t + 2];
      }
      if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount) {
        ++badIndices;
        continue;
      }
      // A mirroring placement turns the winding round; swapping two corners turns it back.
      if (sign < 0.0) std::swap(corner[1], corner[2]);
      int target = index;
      if (skin) {
        const std::vector<JointWeight> weights[3] = {influences[corner[0]], influences[corner[1]],
                                                     influences[corner[2]]};
        const int joint = DominantJoint(weights, depth);
        if (joint >= 0 && depth[static_cast<size_t>(joint)] < kMaxDepth) {
          target = skin->joints[static_cast<size_t>(joint)];
        }
      }
      AddTriangle(&nodes[static_cast<size_t>(target)], placement, sign, positions, normals, corner);
      if (skin) {
        nodes[static_cast<size_t>(target)].split = true;
        splitSkin = true;
      }
    }
    return true;
  }

  bool ReadAttribute(const tinygltf::Primitive& primitive, const char* name, int components,
                     std::vector<float>* out, std::string* error) {
    auto found = primitive.attributes.find(name);
    if (found == primitive.attributes.end()) {
      *error = std::string("has no ") + name;
      return false;
    }
    if (!ReadFloatAccessor(model, found->second, components, out, error)) {
      *error = std::string("has a ") + name + " that " + *error;
      return false;
    }
    return true;
  }

  // Every JOINTS_n / WEIGHTS_n pair, per vertex.
  bool ReadInfluences(const tinygltf::Primitive& primitive, size_t vertexCount,
                      std::vector<std::vector<JointWeight>>* influences, std::string* error) {
    influences->assign(vertexCount, {});
    for (int set = 0;; ++set) {
      const std::string joints = "JOINTS_" + std::to_string(set);
      const std::string weights = "WEIGHTS_" + std::to_string(set);
      if (!primitive.attributes.count(joints) || !primitive.attributes.count(weights)) break;
      std::vector<uint32_t> jointNumbers;
      std::vector<float> weightValues;
      if (!ReadIndexAccessor(model, primitive.attributes.at(joints), 4, &jointNumbers, error)) {
        *error = "has a " + joints + " that " + *error;
        return false;
      }
      if (!ReadAttribute(primitive, weights.c_str(), 4, &weightValues, error)) return false;
      if (jointNumbers.size() != 4 * vertexCount || weightValues.size() != 4 * vertexCount) {
        *error = "has a " + joints + " or " + weights + " count that differs from its POSITION count";
        return false;
      }
      for (size_t v = 0; v < vertexCount; ++v) {
        for (size_t k = 0; k < 4; ++k) {
          if (weightValues[4 * v + k] > 0.0f) {
            (*influences)[v].push_back({jointNumbers[4 * v + k], weightValues[4 * v + k]});
          }
        }
      }
    }
    return true;
  }

  void AddTriangle(NodeInfo* target, const Matrix4& placement, double sign,
                   const std::vector<float>& positions, const std::vector<float>& normals,
                   const uint32_t corner[3]) {
    Vertex v[3];
    for (int c = 0; c < 3; ++c) {
      v[c].position = TransformPoint(placement, &positions[3 * corner[c]]);
      if (!normals.empty()) v[c].normal = TransformNormal(placement, &normals[3 * corner[c]], sign);
    }
    if (normals.empty()) {
      // Without normals the triangle is drawn flat.
      V3D n = Cross(v[1].position - v[0].position, v[2].position - v[0].position);
      const float length = Length(n);
      if (length > 0.0f && std::isfinite(length)) n = n / length;
      for (Vertex& corner : v) corner.normal = n;
    }
    target->corners.insert(target->corners.end(), v, v + 3);
  }

  void LogSkipped() {
    if (pointsAndLines > 0) {
      log->Log("glTF: %d primitives of points or lines are not shown", pointsAndLines);
    }
    if (badIndices > 0) {
      log->Log("Error: %zu glTF triangles name vertices that do not exist, skipped!", badIndices);
    }
    if (splitSkin) {
      log->Log("glTF: the parts of a skinned mesh take no part in collision tests");
    }
    if (morphTargets) log->Log("glTF: morph targets are not read, the meshes keep their base shape");
    if (!model.animations.empty()) {
      log->Log("glTF: %zu animations are not read, the figure rests in its bind pose",
               model.animations.size());
    }
    if (!model.materials.empty() || !model.textures.empty()) {
      log->Log("glTF: materials and textures are not used, the figure is drawn plain");
    }
  }

  // The parts of index's subtree that hang from parent: the node's own when it is kept, else
  // those of its children (a node without triangles that is no joint is left out).
  void Collect(int index, const V3D* parentPivot, std::vector<Piece>* out) {
    if (!nodes[static_cast<size_t>(index)].kept) {
      for (int child : nodes[static_cast<size_t>(index)].children) Collect(child, parentPivot, out);
      return;
    }
    out->push_back(MakePiece(index, parentPivot));
  }

  // Every kept node's mesh, one after the other with nothing else made in between: each mesh
  // takes large blocks while it is built and gives them back at once, and they are only
  // reused for the next mesh when no lasting allocation has been placed among them.
  void BuildMeshes() {
    for (size_t i = 0; i < nodes.size(); ++i) {
      NodeInfo& info = nodes[i];
      info.kept = info.inScene && (info.isJoint || !info.corners.empty());
      if (!info.kept) continue;
      std::vector<Vertex> corners;
      corners.swap(info.corners);
      info.given = corners.size() / 3;
      info.mesh = new DynamicMesh();
      Build(info.mesh, std::move(corners));
    }
  }

  Piece MakePiece(int index, const V3D* parentPivot) {
    NodeInfo& info = nodes[static_cast<size_t>(index)];
    const Matrix4& w = info.world;
    const V3D pivot = info.hasBind ? ToFigure(info.bind[0], info.bind[1], info.bind[2])
                                   : ToFigure(w[12], w[13], w[14]);
    DynamicMesh* mesh = info.mesh;
    info.mesh = nullptr;
    Piece piece;
    piece.node = MakePart(PartName(index), mesh, pivot);
    // The mesh leaves out triangles without area or with corners that are not finite.
    dropped += info.given - mesh->triangleCount;
    const bool empty = mesh->triangleCount == 0;
    // A part without triangles would count as inside everything in the collision test, and
    // a piece of a skinned mesh is open where it meets the next: the test takes each part for
    // a closed convex body, so such a part would seem to hold its neighbours' corners.
    if (empty || info.split) piece.node.parts.front().collision = false;

    for (int child : info.children) Collect(child, &pivot, &piece.children);
    // The part points at its first child joint: joints go first, in file order.
    std::stable_partition(piece.children.begin(), piece.children.end(),
                          [](const Piece& child) { return child.joint; });
    piece.joint = info.isJoint;
    if (piece.children.empty() && parentPivot && !empty) GiveEndDirection(&piece.node, *parentPivot);
    return piece;
  }

  // A part without children points on along the line from its parent's pivot, as far as its
  // triangles reach, so that its end can be dragged.
  static void GiveEndDirection(NodeDescription* part, V3D parentPivot) {
    V3D axis = part->pivot - parentPivot;
    const float distance = Length(axis);
    if (!(distance > 0.0f) || !std::isfinite(distance)) return;
    axis = axis / distance;
    float reach = 0.0f;
    const DynamicMesh* mesh = part->parts.front().mesh;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
      reach = std::fmax(reach, Dot(mesh->vertices[i].position - part->pivot, axis));
    }
    if (!(reach > 0.0f) || !std::isfinite(reach)) return;
    part->direction = axis * -1.0f;
    part->length = reach;
  }

  // mesh made of corners, three per triangle.
  static void Build(DynamicMesh* mesh, std::vector<Vertex>&& corners) {
    mesh->BeginCreate();
    for (size_t i = 0; i + 2 < corners.size(); i += 3) mesh->AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
    mesh->EndCreate();
  }

  // A model node of one part with its built mesh, turning about pivot.
  static NodeDescription MakePart(const std::string& name, DynamicMesh* mesh, V3D pivot) {
    mesh->SetName(name.c_str());
    NodeDescription node;
    PartDescription part;
    part.name = name;
    part.mesh = mesh;
    node.parts.push_back(part);
    node.pivotGiven = true;
    node.pivot = pivot;
    return node;
  }

  // The piece and its subtree into description in pre-order, its meshes in the same order.
  static void Describe(Piece* piece, int parent, FigureDescription* description) {
    const int index = static_cast<int>(description->nodes.size());
    piece->node.parent = parent;
    description->meshes.Add(piece->node.parts.front().mesh);
    description->nodes.push_back(std::move(piece->node));
    for (Piece& child : piece->children) Describe(&child, index, description);
  }

  // The node's name, or "node N" without one; a name taken already (in any letter case, as
  // pose files compare them) gets ".2", ".3", ...
  std::string PartName(int index) {
    std::string base = model.nodes[static_cast<size_t>(index)].name;
    if (base.empty()) base = "node " + std::to_string(index);
    std::string name = base;
    for (int n = 2; !usedNames.insert(Lower(name)).second; ++n) name = base + "." + std::to_string(n);
    return name;
  }

  static std::string Lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  const tinygltf::Model& model;
  LogSink* log;
  std::vector<NodeInfo> nodes;
  std::vector<int> roots;
  std::unordered_set<std::string> usedNames;
  bool meshoptUsed = false;
  bool splitSkin = false;
  bool morphTargets = false;
  int pointsAndLines = 0;
  size_t badIndices = 0;
  size_t dropped = 0;  // triangles the meshes left out
};
}  // namespace

void ReadGltfScene(const tinygltf::Model& model, FigureDescription* description, LogSink* log) {
  // A file Karvel wrote reopens as the figure it came from.
  if (HasFigureNotes(model)) {
    std::string error;
    if (ReadNotedFigure(model, description, &error)) return;
    log->Log("glTF: the figure's notes in the file are not read (%s): it is read as any glTF file",
             error.c_str());
  }
  SceneReader reader(model, log);
  reader.Read(description);
}
