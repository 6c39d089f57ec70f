// The primitive's accessors are read through the importer's own accessor reader; the encoded
// data is decoded once more to learn how many points the file's accessors must claim.
#include "tools/lib/GltfDracoEncoder.h"

#include <draco/compression/decode.h>
#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#include <tiny_gltf.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "import/GltfAccessor.h"

namespace {
// Adds the accessor's values as a Draco attribute of mesh; its unique id, or -1.
int AddAttribute(const tinygltf::Model& model, const std::string& name, int accessorIndex,
                 draco::Mesh* mesh, std::string* error) {
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(accessorIndex)];
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
  // Names other than these two, such as joints or weights, become GENERIC, which also decides the
  // quantization CompressPrimitive applies to them.
  draco::GeometryAttribute::Type type = draco::GeometryAttribute::GENERIC;
  if (name == "POSITION") type = draco::GeometryAttribute::POSITION;
  if (name == "NORMAL") type = draco::GeometryAttribute::NORMAL;
  std::vector<float> floats;
  std::vector<uint32_t> integers;
  const bool isFloat = accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  // Non-float components are widened to 32-bit integers, so either way a value takes 4 bytes per
  // component and the stride below is 4 * components, 12 for a VEC3.
  if (isFloat ? !ReadFloatAccessor(model, accessorIndex, components, &floats, error)
              : !ReadIndexAccessor(model, accessorIndex, components, &integers, error)) {
    *error = name + " " + *error;
    return -1;
  }
  const size_t count = accessor.count;
  draco::GeometryAttribute attribute;
  const draco::DataType dataType = isFloat ? draco::DT_FLOAT32 : draco::DT_UINT32;
  attribute.Init(type, nullptr, static_cast<uint8_t>(components), dataType, false, 4 * components,
                 0);
  // The identity mapping makes point v use value v, so the accessor's vertex numbers can serve
  // directly as point numbers in the faces.
  const int id = mesh->AddAttribute(attribute, true, static_cast<uint32_t>(count));
  draco::PointAttribute* added = mesh->attribute(id);
  for (size_t v = 0; v < count; ++v) {
    const void* value = isFloat ? static_cast<const void*>(&floats[v * components])
                                : static_cast<const void*>(&integers[v * components]);
    added->SetAttributeValue(draco::AttributeValueIndex(static_cast<uint32_t>(v)), value);
  }
  // The extension names attributes by unique id, which is what a decoder looks them up by, not by
  // their position in the mesh.
  return static_cast<int>(added->unique_id());
}

// The view's bytes appended to bytes, four-byte aligned; returns their offset.
size_t Append(std::vector<unsigned char>* bytes, const unsigned char* data, size_t size) {
  // Rounds the size up to a multiple of 4: 5 bytes become 8, while 8 stay 8. The resize may move
  // the storage, so data must not point into bytes itself.
  bytes->resize((bytes->size() + 3) / 4 * 4);
  const size_t offset = bytes->size();
  bytes->insert(bytes->end(), data, data + size);
  return offset;
}

// Encodes one primitive and redirects it to the result. The caller has already checked that it is
// an indexed triangle list with a POSITION attribute. The model is changed only after encoding and
// decoding have both succeeded, so a failure leaves this primitive as it was.
bool CompressPrimitive(tinygltf::Model* model, tinygltf::Primitive* primitive, int positionBits,
                       std::vector<unsigned char>* encodedViews, std::string* error) {
  std::vector<uint32_t> indices;
  if (!ReadIndexAccessor(*model, primitive->indices, 1, &indices, error)) return false;
  const size_t vertexCount =
      model->accessors[static_cast<size_t>(primitive->attributes.at("POSITION"))].count;
  draco::Mesh mesh;
  mesh.set_num_points(static_cast<uint32_t>(vertexCount));
  // An incomplete triple at the end is dropped: 7 indices give two faces.
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    mesh.AddFace({draco::PointIndex(indices[t]), draco::PointIndex(indices[t + 1]),
                  draco::PointIndex(indices[t + 2])});
  }
  tinygltf::Value::Object ids;
  for (const auto& [name, accessor] : primitive->attributes) {
    const int id = AddAttribute(*model, name, accessor, &mesh, error);
    if (id < 0) return false;
    ids[name] = tinygltf::Value(id);
  }
  draco::Encoder encoder;
  // AddAttribute assigns only these three types, so every float attribute gets a bit count.
  // Integer attributes such as joint numbers are not quantized by Draco.
  encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, positionBits);
  encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
  encoder.SetAttributeQuantization(draco::GeometryAttribute::GENERIC, 12);
  draco::EncoderBuffer encoded;
  const draco::Status status = encoder.EncodeMeshToBuffer(mesh, &encoded);
  if (!status.ok()) {
    *error = status.error_msg_string();
    return false;
  }
  // The counts written below come from the decoded mesh instead of vertexCount and indices,
  // because a reader compares the accessors with what it decodes.
  draco::DecoderBuffer again;
  again.Init(encoded.data(), encoded.size());
  draco::Decoder decoder;
  auto decoded = decoder.DecodeMeshFromBuffer(&again);
  if (!decoded.ok()) {
    *error = decoded.status().error_msg_string();
    return false;
  }
  // The encoded bytes become a view of their own; the accessors keep their type and lose
  // their data.
  tinygltf::BufferView view;
  view.buffer = 0;
  // This offset is relative to encodedViews. CompressWithDraco adds the start of that block once
  // the size of the kept data is known.
  view.byteOffset =
      Append(encodedViews, reinterpret_cast<const unsigned char*>(encoded.data()), encoded.size());
  view.byteLength = encoded.size();
  model->bufferViews.push_back(view);
  for (const auto& [name, accessor] : primitive->attributes) {
    tinygltf::Accessor& a = model->accessors[static_cast<size_t>(accessor)];
    // Without a view the accessor no longer keeps its old data alive: CompressWithDraco copies
    // only views that an accessor still names.
    a.bufferView = -1;
    a.byteOffset = 0;
    a.count = decoded.value()->num_points();
  }
  tinygltf::Accessor& a = model->accessors[static_cast<size_t>(primitive->indices)];
  a.bufferView = -1;
  a.byteOffset = 0;
  // Three indices per decoded face, so 12 faces make 36.
  a.count = 3 * decoded.value()->num_faces();
  tinygltf::Value::Object extension;
  // The view's number in the present list, which CompressWithDraco later translates to the final
  // numbering.
  extension["bufferView"] = tinygltf::Value(static_cast<int>(model->bufferViews.size() - 1));
  extension["attributes"] = tinygltf::Value(ids);
  primitive->extensions["KHR_draco_mesh_compression"] = tinygltf::Value(extension);
  return true;
}
}  // namespace

// Works in two passes: first each suitable primitive is encoded, then views and buffers are
// rebuilt into one buffer. On failure it returns before the rebuild, and primitives encoded
// earlier have already lost their plain data.
bool CompressWithDraco(tinygltf::Model* model, int positionBits, std::string* error) {
  // Taken before any encoding, this marks where the original views end and the encoded ones begin.
  const size_t oldViews = model->bufferViews.size();
  std::vector<unsigned char> encodedViews;
  for (tinygltf::Mesh& mesh : model->meshes) {
    for (tinygltf::Primitive& primitive : mesh.primitives) {
      // A negative mode means the file gave none, for which glTF's default is triangles.
      const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
      if (mode != TINYGLTF_MODE_TRIANGLES || primitive.indices < 0 ||
          !primitive.attributes.count("POSITION")) {
        continue;
      }
      if (!CompressPrimitive(model, &primitive, positionBits, &encodedViews, error)) return false;
    }
  }
  // One new buffer: the old views still named by an accessor, then the encoded ones.
  std::vector<int> renumber(model->bufferViews.size(), -1);
  std::vector<tinygltf::BufferView> views;
  std::vector<unsigned char> bytes;
  for (tinygltf::Accessor& accessor : model->accessors) {
    if (accessor.bufferView < 0) continue;
    // A reference, so the number assigned below is remembered. A view shared by several accessors
    // is copied once, and the later ones just take its new number.
    int& number = renumber[static_cast<size_t>(accessor.bufferView)];
    if (number < 0) {
      tinygltf::BufferView view = model->bufferViews[static_cast<size_t>(accessor.bufferView)];
      const std::vector<unsigned char>& old = model->buffers[static_cast<size_t>(view.buffer)].data;
      view.byteOffset = Append(&bytes, old.data() + view.byteOffset, view.byteLength);
      view.buffer = 0;
      number = static_cast<int>(views.size());
      views.push_back(view);
    }
    accessor.bufferView = number;
  }
  // Starting the encoded block on a multiple of 4 keeps its inner offsets aligned: with 50 bytes
  // before it the block starts at 52, and a view at 8 within it ends up at 60.
  const size_t encodedStart = (bytes.size() + 3) / 4 * 4;
  bytes.resize(encodedStart);
  bytes.insert(bytes.end(), encodedViews.begin(), encodedViews.end());
  for (size_t v = oldViews; v < model->bufferViews.size(); ++v) {
    tinygltf::BufferView view = model->bufferViews[v];
    view.byteOffset += encodedStart;
    renumber[v] = static_cast<int>(views.size());
    views.push_back(view);
  }
  for (tinygltf::Mesh& mesh : model->meshes) {
    for (tinygltf::Primitive& primitive : mesh.primitives) {
      auto found = primitive.extensions.find("KHR_draco_mesh_compression");
      if (found == primitive.extensions.end()) continue;
      // The extension object is copied out, edited and stored back as a new value.
      tinygltf::Value::Object extension = found->second.Get<tinygltf::Value::Object>();
      extension["bufferView"] =
          tinygltf::Value(renumber[static_cast<size_t>(extension["bufferView"].Get<int>())]);
      found->second = tinygltf::Value(extension);
    }
  }
  // Replaced only now because the loops above still read the old views and buffers. All new views
  // name buffer 0, so one buffer is enough.
  model->bufferViews = views;
  model->buffers.resize(1);
  model->buffers[0].data = bytes;
  model->buffers[0].uri.clear();
  // Listed as required as well as used, since the compressed accessors have no plain data for a
  // reader without Draco to fall back on.
  for (const char* list : {"used", "required"}) {
    std::vector<std::string>& names =
        std::strcmp(list, "used") == 0 ? model->extensionsUsed : model->extensionsRequired;
    names.push_back("KHR_draco_mesh_compression");
  }
  return true;
}
