// Accessor reading: one loop over the elements for dense data, one over the substitutions
// of a sparse accessor; every read is bounds-checked against its buffer view first.
#include "import/GltfAccessor.h"

#include <tiny_gltf.h>

#include <cstring>

namespace {
// Where a run of elements lies: bytes of its buffer view, the stride between elements.
struct Span {
  // Points at the first wanted element, with the view's and the accessor's offsets already added.
  // It stays null when FindSpan was not called, which ReadAccessor takes as "no dense data".
  const unsigned char* data = nullptr;
  size_t size = 0;
  // Bytes from the start of one element to the start of the next, so interleaved data is stepped
  // over correctly.
  size_t stride = 0;
};

// The library answers -1 for a type it does not know, so callers must test the result or the type
// before casting it to size_t.
int ComponentSize(int componentType) {
  return tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(componentType));
}

// The bytes of buffer view `view` from offset on, when count elements of elementSize bytes at
// stride fit inside it (and it inside its buffer).
bool FindSpan(const tinygltf::Model& model, int view, size_t offset, size_t count,
              size_t elementSize, size_t stride, Span* span, std::string* error) {
  if (view < 0 || static_cast<size_t>(view) >= model.bufferViews.size()) {
    *error = "refers to a missing buffer view";
    return false;
  }
  const tinygltf::BufferView& bufferView = model.bufferViews[static_cast<size_t>(view)];
  if (bufferView.buffer < 0 || static_cast<size_t>(bufferView.buffer) >= model.buffers.size()) {
    *error = "refers to a missing buffer";
    return false;
  }
  const std::vector<unsigned char>& bytes =
      model.buffers[static_cast<size_t>(bufferView.buffer)].data;
  // The offset is tested first so that the subtraction cannot wrap; adding offset and length
  // instead could overflow and pass.
  if (bufferView.byteOffset > bytes.size() ||
      bufferView.byteLength > bytes.size() - bufferView.byteOffset) {
    *error = "has a buffer view that reaches past its buffer";
    return false;
  }
  // A stride set on the view wins over the caller's, which is the tightly packed distance; 0 means
  // the view sets none.
  if (bufferView.byteStride != 0) stride = bufferView.byteStride;
  // The last element ends at offset + (count - 1) * stride + elementSize: checked in steps
  // that cannot overflow.
  const size_t length = bufferView.byteLength;
  // With a view of 40 bytes, offset 4 and elements of 12 bytes at stride 12, (40 - 4 - 12) / 12 =
  // 2, so count - 1 may be at most 2: three elements end exactly at byte 40, and a fourth is
  // refused. The earlier comparisons keep each subtraction from wrapping.
  if (count > 0 && (offset > length || elementSize > length - offset ||
                    (stride > 0 && count - 1 > (length - offset - elementSize) / stride))) {
    *error = "reaches past its buffer view";
    return false;
  }
  span->data = bytes.data() + bufferView.byteOffset + offset;
  span->size = length - offset;
  span->stride = stride;
  return true;
}

// Values are copied out with memcpy because an element may start at any byte, where a direct load
// could be misaligned. A double holds every 32-bit unsigned integer exactly, so indices come
// through unchanged. The normalized flag has no effect on floats.
double Component(const unsigned char* p, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      int8_t v;
      std::memcpy(&v, p, 1);
      // Signed bytes are divided by 127, so -128 would give slightly less than -1; it is held at
      // -1.0, the same as -127.
      return normalized ? (v < -127 ? -1.0 : v / 127.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0 : *p;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? (v < -32767 ? -1.0 : v / 32767.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return normalized ? v / 4294967295.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0.0;
  }
}

// Reads the accessor as doubles; integer accessors are read as integers (normalized or not),
// float ones only when floats are allowed.
bool ReadAccessor(const tinygltf::Model& model, int index, int components, bool floatsAllowed,
                  std::vector<double>* out, std::string* error) {
  out->clear();
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    *error = "is missing";
    return false;
  }
  const tinygltf::Accessor& accessor = model.accessors[static_cast<size_t>(index)];
  const int type = accessor.type;
  // An unknown type gives -1 here, which matches no real component count and is refused too.
  if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)) != components) {
    *error = "has the wrong number of components";
    return false;
  }
  const int componentType = accessor.componentType;
  const int componentSize = ComponentSize(componentType);
  if (componentSize <= 0 || componentSize > 4 ||
      (componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && !floatsAllowed)) {
    *error = "has a component type that cannot be read here";
    return false;
  }
  const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
  const size_t count = accessor.count;
  const bool normalized = accessor.normalized;
  // Elements without a buffer view are zeros (a sparse accessor's base); their count must be
  // backed by data somewhere, or a hostile count would allocate without limit.
  if (accessor.bufferView < 0 && !accessor.sparse.isSparse) {
    *error = "has no data (a compressed mesh?)";
    return false;
  }
  Span base;
  // The element size is passed twice: as the bytes to read and as the stride to use when the view
  // sets none.
  if (accessor.bufferView >= 0 &&
      !FindSpan(model, accessor.bufferView, accessor.byteOffset, count, elementSize, elementSize,
                &base, error)) {
    return false;
  }
  // With a view, FindSpan has tied count to bytes that exist. Without one nothing has, so the
  // zeros are capped at 16777216 elements before the allocation below.
  if (accessor.bufferView < 0 && count > (size_t{1} << 24)) {
    *error = "is too large";
    return false;
  }
  // Zeros first: a sparse accessor without a view keeps them wherever no substitution lands.
  out->assign(count * static_cast<size_t>(components), 0.0);
  if (base.data) {
    for (size_t i = 0; i < count; ++i) {
      const unsigned char* element = base.data + i * base.stride;
      for (int c = 0; c < components; ++c) {
        (*out)[i * components + c] = Component(element + c * componentSize, componentType, normalized);
      }
    }
  }
  if (!accessor.sparse.isSparse) return true;

  const int substitutions = accessor.sparse.count;
  const int indexType = accessor.sparse.indices.componentType;
  const int indexSize = ComponentSize(indexType);
  // Tested before indexSize is cast below, so the size used there is 1, 2 or 4.
  if (substitutions < 0 || (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                            indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                            indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
    *error = "has sparse indices that cannot be read";
    return false;
  }
  const size_t n = static_cast<size_t>(substitutions);
  Span indices, values;
  // These offsets are signed; a negative one would turn into a huge size_t in the casts below.
  if (accessor.sparse.indices.byteOffset < 0 || accessor.sparse.values.byteOffset < 0) {
    *error = "has a negative sparse byteOffset";
    return false;
  }
  if (!FindSpan(model, accessor.sparse.indices.bufferView,
                static_cast<size_t>(accessor.sparse.indices.byteOffset), n,
                static_cast<size_t>(indexSize), static_cast<size_t>(indexSize), &indices, error) ||
      !FindSpan(model, accessor.sparse.values.bufferView,
                static_cast<size_t>(accessor.sparse.values.byteOffset), n, elementSize,
                elementSize, &values, error)) {
    return false;
  }
  for (size_t k = 0; k < n; ++k) {
    const double at = Component(indices.data + k * indices.stride, indexType, false);
    // Bounds the write into out: with a count of 10, indices 0 to 9 pass. A refusal here leaves
    // the earlier substitutions in out.
    if (!(at >= 0.0 && at < static_cast<double>(count))) {
      *error = "has a sparse index past its end";
      return false;
    }
    // Substitutions are applied in file order, so when an index occurs twice the later one stays.
    const size_t i = static_cast<size_t>(at);
    const unsigned char* element = values.data + k * values.stride;
    for (int c = 0; c < components; ++c) {
      (*out)[i * components + c] = Component(element + c * componentSize, componentType, normalized);
    }
  }
  return true;
}
}  // namespace

bool ReadFloatAccessor(const tinygltf::Model& model, int accessor, int components,
                       std::vector<float>* out, std::string* error) {
  // Reading into a local list leaves the caller's out untouched on failure.
  std::vector<double> values;
  if (!ReadAccessor(model, accessor, components, true, &values, error)) return false;
  // Narrows to float. Normalized integers arrive as fractions (an unsigned byte 255 as 1.0),
  // others as their plain value.
  out->assign(values.begin(), values.end());
  return true;
}

bool ReadIndexAccessor(const tinygltf::Model& model, int accessor, int components,
                       std::vector<uint32_t>* out, std::string* error) {
  std::vector<double> values;
  if (!ReadAccessor(model, accessor, components, false, &values, error)) return false;
  // ReadAccessor has already refused a number outside the list, so the lookup needs no check of
  // its own.
  const tinygltf::Accessor& read = model.accessors[static_cast<size_t>(accessor)];
  // A normalized 200 in an unsigned byte would read as about 0.78 and be cut to index 0.
  if (read.normalized) {
    *error = "is normalized, not a list of numbers";
    return false;
  }
  // Indices and joint numbers are unsigned; a negative one names nothing.
  if (read.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
      read.componentType == TINYGLTF_COMPONENT_TYPE_SHORT) {
    *error = "has a signed component type";
    return false;
  }
  out->resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) (*out)[i] = static_cast<uint32_t>(values[i]);
  return true;
}
