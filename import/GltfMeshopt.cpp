// Every size and offset of the extension is checked before the library sees it: its decoders
// assert their preconditions rather than report them.
#include "import/GltfMeshopt.h"

#include <tiny_gltf.h>

#include <cstring>
#include <string>
#include <vector>

#include "import/GltfCompressedJson.h"
#include "import/GltfCompression.h"
#include "platform/LogSink.h"

#ifdef KARVEL_HAVE_MESHOPT
#include <meshoptimizer.h>

namespace {
// The codecs pack at most 64 vertex bytes into one byte (a group of sixteen equal bytes in two
// bits); a claim beyond that, with room to spare, cannot be true and is refused before
// anything that large is allocated.
constexpr size_t kMaxExpansion = 128;
constexpr size_t kSlack = 65536;
// All views of one file together decode to at most this many bytes.
constexpr size_t kMaxDecodedBytes = size_t{1} << 30;

// One compressed view as the extension describes it.
struct Compressed {
  size_t buffer = 0, byteOffset = 0, byteLength = 0, byteStride = 0, count = 0;
  std::string mode, filter = "NONE";
};

bool ReadCompressed(const tinygltf::Value& e, Compressed* c, std::string* error) {
  if (!ExtensionNumber(e, "buffer", &c->buffer) ||
      !ExtensionNumber(e, "byteLength", &c->byteLength) ||
      !ExtensionNumber(e, "byteStride", &c->byteStride) ||
      !ExtensionNumber(e, "count", &c->count) || !e.Has("mode") || !e.Get("mode").IsString()) {
    *error = "lacks its buffer, byteLength, byteStride, count or mode";
    return false;
  }
  if (e.Has("byteOffset") && !ExtensionNumber(e, "byteOffset", &c->byteOffset)) {
    *error = "has a byteOffset that is not a whole number of at least 0";
    return false;
  }
  c->mode = e.Get("mode").Get<std::string>();
  if (e.Has("filter")) {
    if (!e.Get("filter").IsString()) {
      *error = "has a filter that is not a name";
      return false;
    }
    c->filter = e.Get("filter").Get<std::string>();
  }
  return true;
}

// Whether the mode, stride, count and filter are a combination the decoders take.
bool CheckShape(const Compressed& c, std::string* error) {
  const size_t s = c.byteStride;
  if (c.mode == "ATTRIBUTES") {
    if (s == 0 || s > 256 || s % 4 != 0) {
      *error = "has a byteStride of " + std::to_string(s) +
               " for ATTRIBUTES (4 to 256, a multiple of 4)";
      return false;
    }
  } else if (c.mode == "TRIANGLES" || c.mode == "INDICES") {
    if (s != 2 && s != 4) {
      *error = "has a byteStride of " + std::to_string(s) + " for " + c.mode + " (2 or 4)";
      return false;
    }
    if (c.mode == "TRIANGLES" && c.count % 3 != 0) {
      *error = "has a count for TRIANGLES that is not a multiple of 3";
      return false;
    }
  } else {
    *error = "has the unknown mode \"" + c.mode + "\"";
    return false;
  }
  const bool fits =
      c.filter == "NONE" || (c.mode == "ATTRIBUTES" &&
                             ((c.filter == "OCTAHEDRAL" && (s == 4 || s == 8)) ||
                              (c.filter == "QUATERNION" && s == 8) || c.filter == "EXPONENTIAL"));
  if (!fits) {
    *error = "has the filter \"" + c.filter + "\", which does not fit its mode and byteStride";
    return false;
  }
  return true;
}

class MeshoptDecoder {
 public:
  MeshoptDecoder(tinygltf::Model* model, const CompressedLayout& layout)
      : model(*model), layout(layout) {}

  // The view's decoded bytes in its buffer, or false with the reason.
  bool Decode(tinygltf::BufferView* view, const tinygltf::Value& extension, std::string* error) {
    Compressed c;
    if (!ReadCompressed(extension, &c, error) || !CheckShape(c, error)) return false;
    if (c.buffer >= model.buffers.size()) {
      *error = "names buffer " + std::to_string(c.buffer) + ", which does not exist";
      return false;
    }
    const std::vector<unsigned char>& source = model.buffers[c.buffer].data;
    if (c.byteOffset > source.size() || c.byteLength > source.size() - c.byteOffset) {
      *error = "reaches past its buffer";
      return false;
    }
    if (c.count > (kMaxDecodedBytes - decoded) / c.byteStride ||
        c.count * c.byteStride > kMaxExpansion * c.byteLength + kSlack) {
      *error = "claims more data than it can hold";
      return false;
    }
    const size_t size = c.count * c.byteStride;
    if (size > view->byteLength) {
      *error = "decodes to more bytes than the buffer view's byteLength";
      return false;
    }
    if (view->buffer < 0 || static_cast<size_t>(view->buffer) >= model.buffers.size()) {
      *error = "belongs to no buffer";
      return false;
    }
    const size_t target = static_cast<size_t>(view->buffer);
    std::vector<unsigned char>& bytes = model.buffers[target].data;
    // A fallback buffer grows as its views are decoded, never past the length it declared.
    auto fallback = layout.fallbackLengths.find(target);
    const size_t room = fallback != layout.fallbackLengths.end() ? fallback->second : bytes.size();
    if (view->byteOffset > room || size > room - view->byteOffset) {
      *error = "lies past the end of its buffer";
      return false;
    }
    std::vector<unsigned char> out(size);
    const unsigned char* in = source.data() + c.byteOffset;
    int status = 0;
    if (c.mode == "ATTRIBUTES") {
      status = meshopt_decodeVertexBuffer(out.data(), c.count, c.byteStride, in, c.byteLength);
    } else if (c.mode == "TRIANGLES") {
      status = meshopt_decodeIndexBuffer(out.data(), c.count, c.byteStride, in, c.byteLength);
    } else {
      status = meshopt_decodeIndexSequence(out.data(), c.count, c.byteStride, in, c.byteLength);
    }
    if (status != 0) {
      *error = "holds data that does not decode (cut short or corrupt)";
      return false;
    }
    if (c.filter == "OCTAHEDRAL") meshopt_decodeFilterOct(out.data(), c.count, c.byteStride);
    if (c.filter == "QUATERNION") meshopt_decodeFilterQuat(out.data(), c.count, c.byteStride);
    if (c.filter == "EXPONENTIAL") meshopt_decodeFilterExp(out.data(), c.count, c.byteStride);
    if (bytes.size() < view->byteOffset + size) bytes.resize(view->byteOffset + size);
    if (size > 0) std::memcpy(bytes.data() + view->byteOffset, out.data(), size);
    // What lies past the decoded bytes was never there: accessors reaching into it fail.
    view->byteLength = size;
    decoded += size;
    return true;
  }

 private:
  tinygltf::Model& model;
  const CompressedLayout& layout;
  size_t decoded = 0;
};
}  // namespace

void DecodeMeshoptViews(tinygltf::Model* model, const CompressedLayout& layout, LogSink* log) {
  MeshoptDecoder decoder(model, layout);
  for (size_t v = 0; v < model->bufferViews.size(); ++v) {
    tinygltf::BufferView& view = model->bufferViews[v];
    auto extension = view.extensions.find(kMeshoptExtension);
    if (extension == view.extensions.end()) continue;
    std::string error;
    if (!decoder.Decode(&view, extension->second, &error)) {
      log->Log("Error: glTF buffer view %zu, compressed with %s, %s!", v, kMeshoptExtension,
               error.c_str());
      view.buffer = -1;
    }
  }
}
#else
void DecodeMeshoptViews(tinygltf::Model*, const CompressedLayout&, LogSink*) {}
#endif
