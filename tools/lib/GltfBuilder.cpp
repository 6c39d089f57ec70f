// glTF building: data appended to the one buffer, kept 4-byte aligned as accessors need.
#include "tools/lib/GltfBuilder.h"

#include <algorithm>
#include <cstring>
#include <sstream>

// Assembles a glTF model in memory and turns it into file bytes. Each Add call for data, nodes,
// meshes or skins appends to one of the model's arrays and returns the new index, which later
// calls take as a reference; so accessors come before the mesh that uses them, and nodes before
// their child links and skins. Vertex, index and matrix data all pass through AddAccessor into
// buffer 0, and SetRoots fills scene 0. Both are created here, and the other methods rely on them
// being there.
GltfBuilder::GltfBuilder() {
  model.asset.version = "2.0";
  model.asset.generator = "Karvel test figures";
  model.buffers.emplace_back();
  model.scenes.emplace_back();
  model.defaultScene = 0;
}

int GltfBuilder::AddAccessor(const void* data, size_t bytes, size_t count, int componentType,
                             int type) {
  // Padding goes in before the new block, so its offset is a multiple of four whatever was added
  // last: after 6 bytes, two zeros follow and the block starts at 8.
  std::vector<unsigned char>& buffer = model.buffers[0].data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  // Counts the data alone; padding added later for the next block belongs to no view.
  view.byteLength = bytes;
  const unsigned char* begin = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), begin, begin + bytes);
  model.bufferViews.push_back(view);
  tinygltf::Accessor accessor;
  accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
  // Relative to the view, not the buffer; it stays 0 because each accessor has a view to itself.
  accessor.byteOffset = 0;
  accessor.componentType = componentType;
  accessor.count = count;
  accessor.type = type;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}

// The element count comes from the type: 6 floats as VEC3 make 2 elements. The values must
// therefore fill whole elements.
int GltfBuilder::AddFloats(const std::vector<float>& values, int type, bool withBounds) {
  const size_t components =
      static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
  const int index = AddAccessor(values.data(), values.size() * sizeof(float),
                                values.size() / components, TINYGLTF_COMPONENT_TYPE_FLOAT, type);
  // With no values there is no first element to start the bounds from, so they are left out.
  if (withBounds && !values.empty()) {
    tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
    // The first element seeds both bounds, because starting from 0 would give a wrong minimum for
    // data that is all positive. After that i % components picks the component: for VEC3, value 4
    // is the y of the second element.
    accessor.minValues.assign(values.begin(), values.begin() + static_cast<long>(components));
    accessor.maxValues = accessor.minValues;
    for (size_t i = 0; i < values.size(); ++i) {
      double& low = accessor.minValues[i % components];
      double& high = accessor.maxValues[i % components];
      low = std::min(low, static_cast<double>(values[i]));
      high = std::max(high, static_cast<double>(values[i]));
    }
  }
  return index;
}

int GltfBuilder::AddIndices(const std::vector<uint32_t>& indices) {
  return AddAccessor(indices.data(), indices.size() * sizeof(uint32_t), indices.size(),
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR);
}

int GltfBuilder::AddJoints(const std::vector<uint16_t>& joints) {
  return AddAccessor(joints.data(), joints.size() * sizeof(uint16_t), joints.size() / 4,
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4);
}

int GltfBuilder::AddNode(const std::string& name, std::array<double, 3> translation) {
  tinygltf::Node node;
  node.name = name;
  // A zero translation is glTF's default, so it is left out of the node.
  if (translation != std::array<double, 3>{0, 0, 0}) {
    node.translation.assign(translation.begin(), translation.end());
  }
  model.nodes.push_back(node);
  return static_cast<int>(model.nodes.size() - 1);
}

void GltfBuilder::AddChild(int parent, int child) {
  model.nodes[static_cast<size_t>(parent)].children.push_back(child);
}

// One index list serves all the attributes, so their accessors must hold the same number of
// vertices in the same order.
int GltfBuilder::AddMesh(const std::string& name, const std::map<std::string, int>& attributes,
                         int indices) {
  tinygltf::Primitive primitive;
  primitive.attributes = attributes;
  primitive.indices = indices;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh mesh;
  mesh.name = name;
  mesh.primitives.push_back(primitive);
  model.meshes.push_back(mesh);
  return static_cast<int>(model.meshes.size() - 1);
}

// Matrix n belongs to joints[n], so both lists must keep the same order.
int GltfBuilder::AddSkin(const std::vector<int>& joints,
                         const std::vector<float>& inverseBindMatrices) {
  tinygltf::Skin skin;
  skin.joints = joints;
  skin.inverseBindMatrices = AddFloats(inverseBindMatrices, TINYGLTF_TYPE_MAT4);
  model.skins.push_back(skin);
  return static_cast<int>(model.skins.size() - 1);
}

// Replaces the whole list, so one call must name all the roots.
void GltfBuilder::SetRoots(const std::vector<int>& roots) { model.scenes[0].nodes = roots; }

// The one flag sets both format and layout: JSON is indented, binary is not.
std::string GltfBuilder::Write(bool binary) const {
  // The JSON form carries its buffer inline: the library writes a data URI for a buffer
  // that has no file name of its own.
  tinygltf::TinyGLTF writer;
  std::ostringstream out;
  writer.WriteGltfSceneToStream(&model, out, !binary, binary);
  return out.str();
}

std::string GltfBuilder::Glb() const { return Write(true); }
std::string GltfBuilder::Gltf() const { return Write(false); }
