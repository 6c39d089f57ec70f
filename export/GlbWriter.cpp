// Builds the glTF model in memory and lets tinygltf write it as one .glb.
#include "export/GlbWriter.h"

#include <tiny_gltf.h>

#include <cmath>
#include <sstream>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "platform/AtomicFile.h"
#include "mesh/DynamicMesh.h"
#include "view/Matrix.h"

namespace {
// The node's own parts (not its children's), in member order.
std::vector<const Leaf*> OwnLeaves(Branch* node) {
  std::vector<const Leaf*> leaves;
  if (node->kind == Branch::kModel) {
    leaves.push_back(static_cast<Model*>(node));
  } else if (node->kind == Branch::kGroup) {
    for (const MyList<Leaf>::Node* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
      leaves.push_back(&m->value);
    }
  }
  return leaves;
}

class ModelBuilder {
 public:
  ModelBuilder() {
    model.asset.version = "2.0";
    model.asset.generator = "Karvel";
    model.buffers.emplace_back();
    tinygltf::Material white;
    white.name = "figure";
    white.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
    white.pbrMetallicRoughness.metallicFactor = 0.0;
    white.pbrMetallicRoughness.roughnessFactor = 1.0;
    model.materials.push_back(white);
  }

  // The primitive of leaf's mesh with positions in the node's frame (nodeInverse x the
  // leaf's matrix); false for a mesh without triangles.
  bool AddPrimitive(const Leaf& leaf, const float* nodeInverse, tinygltf::Mesh* mesh) {
    const DynamicMesh* m = leaf.mesh;
    if (!m || m->triangleCount == 0 || !m->vertices || !m->indices) return false;
    float toNode[16];
    MatrixMultiply(nodeInverse, m->matrix, toNode);
    std::vector<float> positions, normals;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < m->vertexCount; ++i) {
      const V3D p = TransformPoint(toNode, m->vertices[i].position);
      V3D n = TransformDirection(toNode, m->vertices[i].normal);
      const float length = Length(n);
      n = length > 0.0f ? n / length : kAxisZ;
      const float pv[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        positions.push_back(pv[k]);
        lo[k] = std::fmin(lo[k], pv[k]);
        hi[k] = std::fmax(hi[k], pv[k]);
      }
      normals.insert(normals.end(), {n.x, n.y, n.z});
    }
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    primitive.attributes["POSITION"] =
        AddAccessor(positions.data(), positions.size() * 4, m->vertexCount,
                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    tinygltf::Accessor& position = model.accessors.back();
    position.minValues = {lo[0], lo[1], lo[2]};
    position.maxValues = {hi[0], hi[1], hi[2]};
    primitive.attributes["NORMAL"] =
        AddAccessor(normals.data(), normals.size() * 4, m->vertexCount,
                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = AddAccessor(m->indices, static_cast<size_t>(m->triangleCount) * 12,
                                    static_cast<size_t>(m->triangleCount) * 3,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    mesh->primitives.push_back(primitive);
    return true;
  }

  tinygltf::Model model;

 private:
  int AddAccessor(const void* data, size_t bytes, size_t count, int componentType, int type,
                  int target) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    // Every view starts on a 4-byte boundary, as float and 32-bit index data must.
    buffer.resize((buffer.size() + 3) & ~static_cast<size_t>(3));
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.size();
    view.byteLength = bytes;
    view.target = target;
    const unsigned char* begin = static_cast<const unsigned char*>(data);
    buffer.insert(buffer.end(), begin, begin + bytes);
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size()) - 1;
  }
};
}  // namespace

bool EncodeGlb(const std::vector<SkeletonJoint>& joints, std::string* bytes, std::string* error) {
  ModelBuilder builder;
  tinygltf::Model& model = builder.model;
  tinygltf::Scene scene;
  scene.name = "figure";
  for (size_t i = 0; i < joints.size(); ++i) {
    const SkeletonJoint& joint = joints[i];
    tinygltf::Node node;
    node.name = joint.name.empty() ? "node" : joint.name;
    float local[16];
    if (joint.parent < 0) {
      float toYUp[16];
      FigureToYUpMatrix(toYUp);
      MatrixMultiply(toYUp, joint.posed, local);
      scene.nodes.push_back(static_cast<int>(i));
    } else {
      float parentInverse[16];
      if (!MatrixAffineInverse(joints[joint.parent].posed, parentInverse)) MatrixIdentity(parentInverse);
      MatrixMultiply(parentInverse, joint.posed, local);
      model.nodes[joint.parent].children.push_back(static_cast<int>(i));
    }
    node.matrix.assign(local, local + 16);
    float inverse[16];
    if (!MatrixAffineInverse(joint.posed, inverse)) MatrixIdentity(inverse);
    tinygltf::Mesh mesh;
    mesh.name = node.name;
    for (const Leaf* leaf : OwnLeaves(joint.node)) builder.AddPrimitive(*leaf, inverse, &mesh);
    if (!mesh.primitives.empty()) {
      model.meshes.push_back(mesh);
      node.mesh = static_cast<int>(model.meshes.size()) - 1;
    }
    model.nodes.push_back(node);
  }
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  // The library's own file writer reports success for a file it could not open: it writes
  // into memory here, and the file is written (whole or not at all) by the pose files' writer.
  tinygltf::TinyGLTF gltf;
  std::ostringstream stream;
  if (!gltf.WriteGltfSceneToStream(&model, stream, false, true)) {
    *error = "the glTF encoder failed";
    return false;
  }
  *bytes = stream.str();
  return true;
}

bool WriteGlb(const std::vector<SkeletonJoint>& joints, const std::string& path,
              std::string* error) {
  std::string bytes, reason;
  if (!EncodeGlb(joints, &bytes, &reason)) {
    *error = "cannot encode \"" + path + "\": " + reason;
    return false;
  }
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  *error = "cannot write \"" + path + "\": " + reason;
  return false;
}
