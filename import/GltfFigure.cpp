// glTF to figure: the library parses the file; here the scene's nodes are walked, the
// joints' bind positions taken from the inverse bind matrices, every triangle given to the
// node it follows, and the kept nodes made into parts.
#include "import/GltfFigure.h"

#include <sys/stat.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_set>
#include <utility>
#include <vector>

#include "figure/Model.h"
#include "import/DominantJoint.h"
#include "import/GltfAccessor.h"
#include "mesh/DynamicMesh.h"
#include "mesh/Vertex.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Deeper node trees are cut there: the figure's tree is walked recursively.
constexpr int kMaxDepth = 1000;
// External buffers larger than this are refused rather than read into memory.
constexpr off_t kMaxBufferBytes = off_t{1} << 31;

using Matrix4 = std::array<double, 16>;  // column-major, as glTF stores it

Matrix4 Identity() {
  Matrix4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * column + k];
      out[4 * column + row] = sum;
    }
  }
  return out;
}

// The node's transform relative to its parent: its matrix, or translation * rotation * scale.
Matrix4 NodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    Matrix4 m;
    std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
    return m;
  }
  Matrix4 m = Identity();
  if (node.rotation.size() == 4) {
    double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0 && std::isfinite(n)) {
      x /= n, y /= n, z /= n, w /= n;
      m[0] = 1 - 2 * (y * y + z * z), m[1] = 2 * (x * y + z * w), m[2] = 2 * (x * z - y * w);
      m[4] = 2 * (x * y - z * w), m[5] = 1 - 2 * (x * x + z * z), m[6] = 2 * (y * z + x * w);
      m[8] = 2 * (x * z + y * w), m[9] = 2 * (y * z - x * w), m[10] = 1 - 2 * (x * x + y * y);
    }
  }
  if (node.scale.size() == 3) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) m[4 * column + row] *= node.scale[static_cast<size_t>(column)];
    }
  }
  if (node.translation.size() == 3) {
    m[12] = node.translation[0], m[13] = node.translation[1], m[14] = node.translation[2];
  }
  return m;
}

double Determinant3(const Matrix4& m) {
  return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
         m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// Where the affine matrix m takes the point that it takes to the origin... inverted: the
// translation of m's inverse. False when m's linear part is singular or not finite.
bool InverseTranslation(const Matrix4& m, double out[3]) {
  const double det = Determinant3(m);
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return false;
  // Cramer's rule for A x = -t.
  const double t[3] = {-m[12], -m[13], -m[14]};
  for (int i = 0; i < 3; ++i) {
    Matrix4 replaced = m;
    for (int row = 0; row < 3; ++row) replaced[4 * i + row] = t[row];
    out[i] = Determinant3(replaced) / det;
  }
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// glTF's Y up, +Z front to the figure's Z up, front +x: a turn, so normals take it too.
V3D ToFigure(double x, double y, double z) {
  return {static_cast<float>(z), static_cast<float>(x), static_cast<float>(y)};
}

V3D TransformPoint(const Matrix4& m, const float* p) {
  return ToFigure(m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
                  m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
                  m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
}

// Normals go through the inverse transpose of the linear part (the cofactors, up to a
// positive factor once multiplied by the determinant's sign).
V3D TransformNormal(const Matrix4& m, const float* n, double sign) {
  const double c[9] = {m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
                       m[2] * m[9] - m[1] * m[10], m[0] * m[10] - m[2] * m[8], m[1] * m[8] - m[0] * m[9],
                       m[1] * m[6] - m[2] * m[5], m[2] * m[4] - m[0] * m[6], m[0] * m[5] - m[1] * m[4]};
  double x = sign * (c[0] * n[0] + c[3] * n[1] + c[6] * n[2]);
  double y = sign * (c[1] * n[0] + c[4] * n[1] + c[7] * n[2]);
  double z = sign * (c[2] * n[0] + c[5] * n[1] + c[8] * n[2]);
  const double length = std::sqrt(x * x + y * y + z * z);
  if (length > 0.0 && std::isfinite(length)) x /= length, y /= length, z /= length;
  return ToFigure(x, y, z);
}

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[text.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// File access for external buffers: regular files only (a device or a pipe named by a
// hostile file would never end), and nothing is ever written.
bool FileExists(const std::string& path, void*) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                   void*) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error += "file not found: " + path + "\n";
    return false;
  }
  if (info.st_size > kMaxBufferBytes) {
    if (error) *error += "file too large: " + path + "\n";
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (error) *error += "can't open " + path + "\n";
    return false;
  }
  out->resize(static_cast<size_t>(info.st_size));
  const size_t read = out->empty() ? 0 : std::fread(out->data(), 1, out->size(), file);
  std::fclose(file);
  if (read != out->size()) {
    if (error) *error += "can't read " + path + "\n";
    return false;
  }
  return true;
}

bool WriteWholeFile(std::string* error, const std::string&, const std::vector<unsigned char>&,
                    void*) {
  if (error) *error += "writing is not supported\n";
  return false;
}

// Images are not decoded: the figure is drawn without textures.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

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

class FigureBuilder {
 public:
  FigureBuilder(const tinygltf::Model& model, ProgressLogDialog* log)
      : model(model), log(log), nodes(model.nodes.size()) {}

  Branch* Build() {
    if (!CheckExtensions()) return nullptr;
    WalkScene();
    ReadSkins();
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].inScene) ReadMesh(static_cast<int>(i));
    }
    LogSkipped();
    std::vector<Branch*> top;
    for (int index : roots) Collect(index, nullptr, &top);
    if (top.empty()) {
      log->Log("Error: the glTF file has no mesh to show, the figure is empty!");
      return nullptr;
    }
    if (top.size() == 1) return top[0];
    // Several separate pieces: they hang from a root of their own at the origin.
    Model* root = MakeModel("scene", new DynamicMesh(), kZero);
    for (Branch* part : top) {
      part->parent = root;
      root->Children().Add(part);
    }
    return root;
  }

 private:
  bool CheckExtensions() {
    bool readable = true;
    for (const std::string& name : model.extensionsRequired) {
      if (HarmlessExtension(name)) continue;
      if (name == "KHR_draco_mesh_compression" || name == "EXT_meshopt_compression") {
        log->Log("Error: the glTF file is compressed with %s, which is not read!", name.c_str());
      } else {
        log->Log("Error: the glTF file requires the extension %s, which is not read!",
                 name.c_str());
      }
      readable = false;
    }
    for (const std::string& name : model.extensionsUsed) {
      if (name == "EXT_meshopt_compression") {
        log->Log("Error: the glTF file uses %s, which is not read: its meshes are skipped!",
                 name.c_str());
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
    if (primitive.extensions.count("KHR_draco_mesh_compression")) {
      *error = "is compressed with KHR_draco_mesh_compression, which is not read";
      return false;
    }
    if (meshoptUsed) {
      *error = "may be compressed with EXT_meshopt_compression, which is not read";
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

  bool Kept(int index) const {
    const NodeInfo& info = nodes[static_cast<size_t>(index)];
    return info.isJoint || !info.corners.empty();
  }

  // The parts of index's subtree that hang from parent: the node's own when it is kept, else
  // those of its children (a node without triangles that is no joint is left out).
  void Collect(int index, const V3D* parentPivot, std::vector<Branch*>* out) {
    if (!Kept(index)) {
      for (int child : nodes[static_cast<size_t>(index)].children) Collect(child, parentPivot, out);
      return;
    }
    out->push_back(MakePart(index, parentPivot));
  }

  Branch* MakePart(int index, const V3D* parentPivot) {
    NodeInfo& info = nodes[static_cast<size_t>(index)];
    const Matrix4& w = info.world;
    const V3D pivot = info.hasBind ? ToFigure(info.bind[0], info.bind[1], info.bind[2])
                                   : ToFigure(w[12], w[13], w[14]);
    DynamicMesh* mesh = new DynamicMesh();
    std::vector<Vertex> corners;
    corners.swap(info.corners);
    const bool empty = corners.empty();
    Model* part = MakeModel(PartName(index), mesh, pivot, std::move(corners));
    // A part without triangles would count as inside everything in the collision test, and
    // a piece of a skinned mesh is open where it meets the next: the test takes each part for
    // a closed convex body, so such a part would seem to hold its neighbours' corners.
    if (empty || info.split) part->collision = false;

    std::vector<Branch*> children;
    for (int child : info.children) Collect(child, &pivot, &children);
    // The part points at its first child joint: joints go first, in file order.
    std::stable_partition(children.begin(), children.end(), [this](Branch* child) {
      return jointParts.count(child) != 0;
    });
    for (Branch* child : children) {
      child->parent = part;
      part->Children().Add(child);
    }
    if (info.isJoint) jointParts.insert(part);
    if (children.empty() && parentPivot && !empty) GiveEndDirection(part, *parentPivot);
    return part;
  }

  // A part without children points on along the line from its parent's pivot, as far as its
  // triangles reach, so that its end can be dragged.
  static void GiveEndDirection(Model* part, V3D parentPivot) {
    V3D axis = part->givenPivot - parentPivot;
    const float distance = Length(axis);
    if (!(distance > 0.0f) || !std::isfinite(distance)) return;
    axis = axis / distance;
    float reach = 0.0f;
    const DynamicMesh* mesh = part->mesh;
    for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
      reach = std::fmax(reach, Dot(mesh->vertices[i].position - part->givenPivot, axis));
    }
    if (!(reach > 0.0f) || !std::isfinite(reach)) return;
    part->direction = axis * -1.0f;
    part->length = reach;
  }

  static Model* MakeModel(const std::string& name, DynamicMesh* mesh, V3D pivot,
                          std::vector<Vertex>&& corners = {}) {
    mesh->SetName(name.c_str());
    mesh->BeginCreate();
    for (size_t i = 0; i + 2 < corners.size(); i += 3) mesh->AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
    mesh->EndCreate();
    Model* part = new Model();
    part->Set(name.c_str(), mesh);
    part->pivotGiven = true;
    part->givenPivot = pivot;
    return part;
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
  ProgressLogDialog* log;
  std::vector<NodeInfo> nodes;
  std::vector<int> roots;
  std::unordered_set<Branch*> jointParts;
  std::unordered_set<std::string> usedNames;
  bool meshoptUsed = false;
  bool splitSkin = false;
  bool morphTargets = false;
  int pointsAndLines = 0;
  size_t badIndices = 0;
};

void LogLines(ProgressLogDialog* log, const char* prefix, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) log->Log("%s%s", prefix, text.substr(start, end - start).c_str());
    start = end + 1;
  }
}
}  // namespace

bool IsGltfPath(const char* path) {
  if (!path) return false;
  const std::string text(path);
  return EndsWithIgnoringCase(text, ".glb") || EndsWithIgnoringCase(text, ".gltf");
}

Branch* ReadGltfFigure(const char* path, ProgressLogDialog* log) {
  log->Log("Open file %s", path);
  std::vector<unsigned char> bytes;
  std::string error;
  if (!FileExists(path, nullptr)) {
    log->Log("Error: can't open \"%s\"!", path);
    return nullptr;
  }
  if (!ReadWholeFile(&bytes, &error, path, nullptr)) {
    log->Log("Error: can't read \"%s\"!", path);
    return nullptr;
  }
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash ? std::string(path, slash + 1) : std::string();
  return ReadGltfFigureFromMemory(bytes.data(), bytes.size(), folder, log);
}

Branch* ReadGltfFigureFromMemory(const unsigned char* data, size_t size, const std::string& folder,
                                 ProgressLogDialog* log) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  loader.SetFsCallbacks({FileExists, ExpandFilePath, ReadWholeFile, WriteWholeFile, nullptr});
  tinygltf::Model model;
  std::string error, warning;
  bool read = false;
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  if (size > 0xFFFFFFFFu) {
    error = "the file is larger than 4 GiB";
  } else {
    // The library reports problems in its strings; whatever it might throw is reported too.
    try {
      const unsigned int length = static_cast<unsigned int>(size);
      read = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, data, length, folder)
                    : loader.LoadASCIIFromString(&model, &error, &warning,
                                                 reinterpret_cast<const char*>(data), length, folder);
    } catch (const std::exception& thrown) {
      read = false;
      error = thrown.what();
    }
  }
  LogLines(log, "glTF: ", warning);
  if (!read) {
    if (error.empty()) error = "not a glTF file";
    LogLines(log, "Error: glTF file not read: ", error);
    return nullptr;
  }
  FigureBuilder builder(model, log);
  return builder.Build();
}
