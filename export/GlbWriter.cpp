// Builds the glTF model in memory and lets tinygltf write it as one .glb.
#include "export/GlbWriter.h"

#include <tiny_gltf.h>

#include <cmath>
#include <sstream>

#include "export/ExportAxes.h"
#include "export/GlbFigureNotes.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "platform/AtomicFile.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureDescription.h"
#include "view/Matrix.h"

namespace {
// The node's own parts (not its children's), in member order.
std::vector<const Leaf*> OwnLeaves(Branch* node) {
  std::vector<const Leaf*> leaves;
  // The casts below rely on kind telling the node's real class; a node of another kind yields an
  // empty list. The pointers lead into the figure itself, so it must outlive their use.
  if (node->kind == Branch::kModel) {
    leaves.push_back(static_cast<Model*>(node));
  } else if (node->kind == Branch::kGroup) {
    for (const MyList<Leaf>::Node* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
      leaves.push_back(&m->value);
    }
  }
  return leaves;
}

// Holds the glTF model while it grows: one buffer that AddAccessor appends to, one material that
// the primitives share, and the axes that vertices are converted with. EncodeGlb adds the nodes,
// meshes and scene to the public model directly.
class ModelBuilder {
 public:
  ModelBuilder() {
    model.asset.version = "2.0";
    model.asset.generator = "Karvel";
    // AddAccessor writes into buffers[0], so this buffer has to exist before the first primitive.
    model.buffers.emplace_back();
    tinygltf::Material white;
    white.name = "figure";
    white.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
    white.pbrMetallicRoughness.metallicFactor = 0.0;
    white.pbrMetallicRoughness.roughnessFactor = 1.0;
    model.materials.push_back(white);
  }

  explicit ModelBuilder(const ExportAxes& axes) : ModelBuilder() { this->axes = axes; }

  // The primitive of leaf's mesh with positions in the node's frame (nodeInverse x the
  // leaf's matrix), in the export's axes and units; false for a mesh without triangles.
  bool AddPrimitive(const Leaf& leaf, const float* nodeInverse, tinygltf::Mesh* mesh) {
    const DynamicMesh* m = leaf.mesh;
    // Leaving here, before anything is appended, means a skipped leaf adds no bytes or accessors
    // to the file.
    if (!m || m->triangleCount == 0 || !m->vertices || !m->indices) return false;
    float toNode[16];
    // The leaf's matrix carries a vertex to the world and nodeInverse then takes it back into the
    // posed node's frame. The node matrix in the file applies the pose again, so the vertex ends
    // up where it stands now.
    MatrixMultiply(nodeInverse, m->matrix, toNode);
    std::vector<float> positions, normals;
    // Starting at the infinities lets the first vertex set both bounds.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < m->vertexCount; ++i) {
      const V3D p = axes.Point(TransformPoint(toNode, m->vertices[i].position));
      V3D n = axes.Direction(TransformDirection(toNode, m->vertices[i].normal));
      const float length = Length(n);
      // glTF wants normals of unit length, and the matrix may have scaled this one. A zero normal
      // cannot be normalised and gets a fixed axis instead of a division by zero.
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
    // glTF requires these bounds on a position accessor. They are set before the next AddAccessor
    // call, whose push_back may move the accessors and leave the reference dangling.
    position.minValues = {lo[0], lo[1], lo[2]};
    position.maxValues = {hi[0], hi[1], hi[2]};
    primitive.attributes["NORMAL"] =
        AddAccessor(normals.data(), normals.size() * 4, m->vertexCount,
                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    // A triangle has three 4-byte indices: 2 triangles make 24 bytes and 6 indices. They are
    // copied unchanged, because the axis turn is a pure rotation and keeps the winding.
    primitive.indices = AddAccessor(m->indices, static_cast<size_t>(m->triangleCount) * 12,
                                    static_cast<size_t>(m->triangleCount) * 3,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    mesh->primitives.push_back(primitive);
    return true;
  }

  tinygltf::Model model;
  ExportAxes axes;

 private:
  // Copies the data to the end of the buffer and describes it with a new view and an accessor
  // covering the whole view, whose index it returns. The caller's array may go afterwards. A
  // buffer of 13 bytes is first padded to 16, one of 12 stays as it is.
  int AddAccessor(const void* data, size_t bytes, size_t count, int componentType, int type,
                  int target) {
    std::vector<unsigned char>& buffer = model.buffers[0].data;
    // Every view starts on a 4-byte boundary, as float and 32-bit index data must.
    buffer.resize((buffer.size() + 3) & ~static_cast<size_t>(3));
    tinygltf::BufferView view;
    view.buffer = 0;
    // The offset is taken after the padding and before the insert, so it marks the first byte of
    // the new data.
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

// The description's node i when it is the figure the joints were collected from, else null.
const NodeDescription* DescribedNode(const FigureDescription* description, size_t count,
                                     size_t i) {
  // The node count is the only test of a match and pairing goes by index, so the description has
  // to list its nodes in the joints' order.
  if (!description || description->nodes.size() != count || i >= count) return nullptr;
  return &description->nodes[i];
}
}  // namespace

// Joint i becomes glTF node i, which lets parent indices serve as node indices unchanged. This
// needs every parent to come before its children, as CollectSkeleton lists them. Without a
// description the unit stays 1 and no notes are written.
bool EncodeGlb(const std::vector<SkeletonJoint>& joints, const FigureDescription* description,
               std::string* bytes, std::string* error) {
  ExportAxes axes;
  if (description) axes.metresPerUnit = description->metresPerUnit;
  ModelBuilder builder(axes);
  tinygltf::Model& model = builder.model;
  tinygltf::Scene scene;
  scene.name = "figure";
  bool noted = DescribedNode(description, joints.size(), 0) != nullptr;
  for (size_t i = 0; i < joints.size(); ++i) {
    const SkeletonJoint& joint = joints[i];
    tinygltf::Node node;
    node.name = joint.name.empty() ? "node" : joint.name;
    float local[16];
    if (joint.parent < 0) {
      MatrixCopy(joint.posed, local);
      scene.nodes.push_back(static_cast<int>(i));
    } else {
      float parentInverse[16];
      // A parent matrix without an inverse falls back to identity, so the node keeps its world
      // matrix as its local one.
      if (!MatrixAffineInverse(joints[joint.parent].posed, parentInverse)) MatrixIdentity(parentInverse);
      MatrixMultiply(parentInverse, joint.posed, local);
      model.nodes[joint.parent].children.push_back(static_cast<int>(i));
    }
    float exported[16];
    // The matrix is made relative to the parent in the figure's frame first, and only then turned
    // and scaled into the export's.
    axes.Matrix(local, exported);
    node.matrix.assign(exported, exported + 16);
    float inverse[16];
    if (!MatrixAffineInverse(joint.posed, inverse)) MatrixIdentity(inverse);
    tinygltf::Mesh mesh;
    mesh.name = node.name;
    std::vector<int> primitives;
    for (const Leaf* leaf : OwnLeaves(joint.node)) {
      const bool added = builder.AddPrimitive(*leaf, inverse, &mesh);
      // Each leaf gets an entry, though the mesh holds only the added ones: three leaves with an
      // empty middle one give 0, -1, 1.
      primitives.push_back(added ? static_cast<int>(mesh.primitives.size()) - 1 : -1);
    }
    // A glTF mesh needs at least one primitive, so a node without any gets no mesh.
    if (!mesh.primitives.empty()) {
      model.meshes.push_back(mesh);
      node.mesh = static_cast<int>(model.meshes.size()) - 1;
    }
    const NodeDescription* described = DescribedNode(description, joints.size(), i);
    // Notes that could not name every part would reopen as another figure: none are written.
    if (described && described->parts.size() != primitives.size()) noted = false;
    if (noted && described) {
      std::vector<const KeypointDescription*> points;
      for (const KeypointDescription& point : description->keypoints) {
        if (point.node == static_cast<int>(i)) points.push_back(&point);
      }
      node.extras = GlbNodeNotes(joint, joint.parent >= 0 ? &joints[joint.parent] : nullptr,
                                 *described, joint.hasChildren, points, primitives, axes);
    }
    model.nodes.push_back(node);
  }
  // A mismatch may turn up after earlier nodes already received notes, so those are cleared again:
  // the file carries notes for the whole figure or none.
  if (noted) {
    scene.extras = GlbSceneNotes(axes);
  } else {
    for (tinygltf::Node& node : model.nodes) node.extras = tinygltf::Value();
  }
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  // The library's own file writer reports success for a file it could not open: it writes
  // into memory here, and the file is written (whole or not at all) by the pose files' writer.
  tinygltf::TinyGLTF gltf;
  std::ostringstream stream;
  // The two flags ask for no pretty printing and for the binary form.
  if (!gltf.WriteGltfSceneToStream(&model, stream, false, true)) {
    *error = "the glTF encoder failed";
    return false;
  }
  *bytes = stream.str();
  return true;
}

// The encoding is complete in memory before path is touched, so an encoder failure leaves a file
// already there as it was.
bool WriteGlb(const std::vector<SkeletonJoint>& joints, const FigureDescription* description,
              const std::string& path, std::string* error) {
  std::string bytes, reason;
  if (!EncodeGlb(joints, description, &bytes, &reason)) {
    *error = "cannot encode \"" + path + "\": " + reason;
    return false;
  }
  if (WriteFileAtomically(path, bytes, &reason)) return true;
  *error = "cannot write \"" + path + "\": " + reason;
  return false;
}
