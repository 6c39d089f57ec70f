// Each attribute is copied out of the decoded mesh point by point, in the component type of
// the accessor it replaces; every index the library hands back is checked first.
#include "import/GltfDraco.h"

#include <tiny_gltf.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "import/GltfCompression.h"

#ifdef KARVEL_HAVE_DRACO
#include <draco/compression/decode.h>

namespace {
// A primitive has at most this many points and triangles, as many as an accessor without a
// buffer view may hold.
constexpr size_t kMaxElements = size_t{1} << 24;

// Converts the values into a typed vector first and appends them to out once every point has
// succeeded, so a failure leaves out as it was. 100 points of 3 floats add 1200 bytes, tightly
// packed.
template <typename T>
bool CopyValues(const draco::PointAttribute& attribute, size_t points, int components,
                std::vector<unsigned char>* out) {
  std::vector<T> values(points * static_cast<size_t>(components));
  for (size_t p = 0; p < points; ++p) {
    // Several points may share one stored value, so the point number goes through the attribute's
    // map. The map's result comes from the file's data and is checked against the attribute's size
    // before it is used.
    const draco::AttributeValueIndex index =
        attribute.mapped_index(draco::PointIndex(static_cast<uint32_t>(p)));
    if (index.value() >= attribute.size() ||
        !attribute.ConvertValue<T>(index, static_cast<int8_t>(components),
                                   &values[p * static_cast<size_t>(components)])) {
      return false;
    }
  }
  const size_t start = out->size();
  out->resize(start + values.size() * sizeof(T));
  // With no points, data() may be null, which memcpy must not be given even for zero bytes.
  if (!values.empty()) std::memcpy(out->data() + start, values.data(), values.size() * sizeof(T));
  return true;
}

// Picks the C++ type that matches the accessor's component type, so the copied accessor can keep
// that type. Other types, such as double, give false, which Decode reports as data that does not
// decode to its accessor's type.
bool CopyAttribute(const draco::PointAttribute& attribute, size_t points, int componentType,
                   int components, std::vector<unsigned char>* out) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      return CopyValues<int8_t>(attribute, points, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return CopyValues<uint8_t>(attribute, points, components, out);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return CopyValues<int16_t>(attribute, points, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return CopyValues<uint16_t>(attribute, points, components, out);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return CopyValues<uint32_t>(attribute, points, components, out);
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return CopyValues<float>(attribute, points, components, out);
    default:
      return false;
  }
}

// Serves one primitive after another on the same model, which it holds by reference and which must
// outlive it. Decode gathers its results in locals and in views, and appends them to the model
// once nothing can fail any more.
class DracoDecoder {
 public:
  explicit DracoDecoder(tinygltf::Model* model) : model(*model) {}

  bool Decode(tinygltf::Primitive* primitive, const tinygltf::Value& extension,
              std::string* error) {
    size_t view = 0;
    if (!ExtensionNumber(extension, "bufferView", &view) || !extension.Has("attributes") ||
        !extension.Get("attributes").IsObject()) {
      *error = "lacks its bufferView or attributes";
      return false;
    }
    // A primitive that failed halfway leaves its pending views behind; kept, they would shift the
    // numbers AddView gives out for this one.
    views.clear();
    std::unique_ptr<draco::Mesh> mesh;
    if (!DecodeMesh(view, &mesh, error)) return false;
    const size_t points = mesh->num_points();
    const size_t faces = mesh->num_faces();
    // Checked before anything is sized by these counts, which the compressed data supplies.
    if (points > kMaxElements || faces > kMaxElements) {
      *error = "holds more than " + std::to_string(kMaxElements) + " points or triangles";
      return false;
    }
    // The decoded data goes into one new buffer, one view per accessor.
    tinygltf::Buffer buffer;
    // A copy, so that the primitive keeps its old accessors if a later attribute fails. Attributes
    // the extension does not list stay in it unchanged.
    std::map<std::string, int> attributes = primitive->attributes;
    std::vector<tinygltf::Accessor> accessors;
    const tinygltf::Value& ids = extension.Get("attributes");
    for (const std::string& name : ids.Keys()) {
      auto found = attributes.find(name);
      if (found == attributes.end()) continue;  // a Draco attribute glTF has no name for
      size_t unique = 0;
      // The id is compared with UINT32_MAX before it is narrowed; otherwise 4294967297 would
      // become 1 and pick another attribute.
      const draco::PointAttribute* attribute =
          ExtensionNumber(ids, name.c_str(), &unique) && unique <= UINT32_MAX
              ? mesh->GetAttributeByUniqueId(static_cast<uint32_t>(unique))
              : nullptr;
      if (!attribute) {
        *error = "names a Draco attribute for " + name + " that its data does not hold";
        return false;
      }
      if (found->second < 0 || static_cast<size_t>(found->second) >= model.accessors.size()) {
        *error = "has a " + name + " accessor that does not exist";
        return false;
      }
      // Works on a copy because other primitives may share the accessor. Type, component type and
      // normalization carry over; offset, count, view and sparse data are replaced.
      tinygltf::Accessor accessor = model.accessors[static_cast<size_t>(found->second)];
      const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
      // An explicit point map shorter than the point count would be read past its end in
      // CopyValues. An identity map has no table to measure, and CopyValues checks its indices
      // against the attribute's size.
      if (components < 1 || components != attribute->num_components() ||
          (!attribute->is_mapping_identity() && attribute->indices_map_size() < points)) {
        *error = "has a Draco attribute for " + name + " that does not fit its accessor";
        return false;
      }
      accessor.byteOffset = 0;
      if (!AddView(
              &buffer,
              [&](std::vector<unsigned char>* out) {
                return CopyAttribute(*attribute, points, accessor.componentType, components, out);
              },
              &accessor)) {
        *error =
            "has a Draco attribute for " + name + " that does not decode to its accessor's type";
        return false;
      }
      accessor.count = points;
      // The number the accessor will have once appended: with 10 accessors in the model and 2
      // pending, this one becomes 12. It relies on the pending ones being appended first and in
      // this order, before the indices.
      found->second = static_cast<int>(model.accessors.size() + accessors.size());
      accessors.push_back(accessor);
    }
    tinygltf::Accessor indices;
    indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    indices.type = TINYGLTF_TYPE_SCALAR;
    indices.count = 3 * faces;
    // The result can be ignored, since CopyFaces returns true in every case.
    AddView(
        &buffer, [&](std::vector<unsigned char>* out) { return CopyFaces(*mesh, points, out); },
        &indices);
    // Only now is the model changed: a primitive that fails leaves it as it was.
    for (tinygltf::Accessor& accessor : accessors) {
      // Turns a pending view number into a model one: with 5 views in the model, pending view 1
      // becomes 6. This and the same step for indices must come before the loop that appends the
      // views, which changes the size added.
      accessor.bufferView += static_cast<int>(model.bufferViews.size());
      model.accessors.push_back(accessor);
    }
    indices.bufferView += static_cast<int>(model.bufferViews.size());
    primitive->indices = static_cast<int>(model.accessors.size());
    model.accessors.push_back(indices);
    for (tinygltf::BufferView& pending : views) {
      // The new buffer is appended after this loop, so the current buffer count is the index it
      // will get.
      pending.buffer = static_cast<int>(model.buffers.size());
      model.bufferViews.push_back(pending);
    }
    views.clear();
    model.buffers.push_back(std::move(buffer));
    primitive->attributes = attributes;
    // The decoded faces are separate triangles, so a primitive that was declared as a strip must
    // change its mode too.
    primitive->mode = TINYGLTF_MODE_TRIANGLES;
    return true;
  }

 private:
  bool DecodeMesh(size_t view, std::unique_ptr<draco::Mesh>* mesh, std::string* error) {
    if (view >= model.bufferViews.size()) {
      *error = "names buffer view " + std::to_string(view) + ", which does not exist";
      return false;
    }
    const tinygltf::BufferView& bufferView = model.bufferViews[view];
    if (bufferView.buffer < 0 || static_cast<size_t>(bufferView.buffer) >= model.buffers.size()) {
      *error = "has a buffer view that belongs to no buffer";
      return false;
    }
    const std::vector<unsigned char>& bytes =
        model.buffers[static_cast<size_t>(bufferView.buffer)].data;
    // Subtracting instead of adding offset and length avoids overflow, and the first test keeps
    // the subtraction from wrapping. In a buffer of 100 bytes, offset 90 with length 20 fails
    // because 20 exceeds the 10 left.
    if (bufferView.byteOffset > bytes.size() ||
        bufferView.byteLength > bytes.size() - bufferView.byteOffset) {
      *error = "has a buffer view that reaches past its buffer";
      return false;
    }
    draco::DecoderBuffer input;
    // The decoder buffer points into the model's bytes without copying them, so model.buffers must
    // not change until decoding is done.
    input.Init(reinterpret_cast<const char*>(bytes.data() + bufferView.byteOffset),
               bufferView.byteLength);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&input);
    if (!decoded.ok()) {
      *error = "holds data that does not decode: " + decoded.status().error_msg_string();
      return false;
    }
    *mesh = std::move(decoded).value();
    if (!*mesh) {
      *error = "holds data that does not decode";
      return false;
    }
    return true;
  }

  // Writes three 32-bit indices per face in face order, matching the count of 3 * faces that
  // Decode gives the indices accessor.
  static bool CopyFaces(const draco::Mesh& mesh, size_t points, std::vector<unsigned char>* out) {
    std::vector<uint32_t> corners;
    corners.reserve(3 * mesh.num_faces());
    for (uint32_t f = 0; f < mesh.num_faces(); ++f) {
      for (const draco::PointIndex& corner : mesh.face(draco::FaceIndex(f))) {
        // A corner past the points is left for the scene reader, which skips its triangle.
        corners.push_back(corner.value() < points ? corner.value() : UINT32_MAX);
      }
    }
    const size_t start = out->size();
    out->resize(start + corners.size() * sizeof(uint32_t));
    if (!corners.empty())
      std::memcpy(out->data() + start, corners.data(), corners.size() * sizeof(uint32_t));
    return true;
  }

  // The bytes fill writes, appended to buffer as a view for accessor (numbered among the
  // pending views until they are added to the model).
  template <typename Fill>
  bool AddView(tinygltf::Buffer* buffer, Fill fill, tinygltf::Accessor* accessor) {
    const size_t start = buffer->data.size();
    if (!fill(&buffer->data)) return false;
    tinygltf::BufferView view;
    view.byteOffset = start;
    // Taken before the padding, so the view covers its own bytes alone. A view of 10 bytes at 0
    // keeps length 10, the buffer grows to 12, and the next view starts there.
    view.byteLength = buffer->data.size() - start;
    // The next view starts on a multiple of four, as glTF wants.
    buffer->data.resize((buffer->data.size() + 3) / 4 * 4);
    accessor->bufferView = static_cast<int>(views.size());
    // The copied accessor may have been sparse; its substitutions would then be applied over the
    // decoded values.
    accessor->sparse = tinygltf::Accessor().sparse;
    views.push_back(view);
    return true;
  }

  tinygltf::Model& model;
  std::vector<tinygltf::BufferView> views;
};
}  // namespace

void DecodeDracoPrimitives(tinygltf::Model* model) {
  DracoDecoder decoder(model);
  for (size_t m = 0; m < model->meshes.size(); ++m) {
    for (size_t p = 0; p < model->meshes[m].primitives.size(); ++p) {
      // The reference stays valid through Decode, which appends accessors, views and buffers but
      // leaves the meshes alone.
      tinygltf::Primitive& primitive = model->meshes[m].primitives[p];
      auto extension = primitive.extensions.find(kDracoExtension);
      if (extension == primitive.extensions.end()) continue;
      std::string error;
      if (decoder.Decode(&primitive, extension->second, &error)) {
        primitive.extensions.erase(kDracoExtension);
      } else {
        // Replaces the extension's object with the reason as a string, which is how
        // DracoPrimitiveProblem tells a failed decode from an extension still in its original
        // form.
        extension->second = tinygltf::Value(error);
      }
    }
  }
}
#else
void DecodeDracoPrimitives(tinygltf::Model*) {}
#endif

std::string DracoPrimitiveProblem(const tinygltf::Primitive& primitive) {
  auto extension = primitive.extensions.find(kDracoExtension);
  if (extension != primitive.extensions.end() && extension->second.IsString()) {
    return std::string("is compressed with ") + kDracoExtension + " and " +
           extension->second.Get<std::string>();
  }
  // Reached when the extension holds no reason: the build can decode Draco, but this primitive has
  // not been through DecodeDracoPrimitives.
  if (CompressionDecoded(kDracoExtension)) {
    return std::string("is compressed with ") + kDracoExtension + ", not decoded";
  }
  return std::string("is compressed with ") + kDracoExtension +
         ", which this build of Karvel does not read";
}
