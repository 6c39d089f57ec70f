// The rewrite parses the JSON once more, only for a file that names a compression; every
// other file goes to the library byte for byte.
#include "import/GltfCompressedJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>

#include "import/GltfCompression.h"

namespace {
using nlohmann::json;

bool Mentions(const char* text, size_t size, const char* name) {
  const size_t length = std::strlen(name);
  for (size_t i = 0; i + length <= size; ++i) {
    if (text[i] == name[0] && std::memcmp(text + i, name, length) == 0) return true;
  }
  return false;
}

// The object under extensions.name of value, or null.
json* ExtensionOf(json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  auto extensions = value.find("extensions");
  if (extensions == value.end() || !extensions->is_object()) return nullptr;
  auto found = extensions->find(name);
  if (found == extensions->end() || !found->is_object()) return nullptr;
  return &*found;
}

// A fallback buffer without a URI would be read from the binary chunk or refused: it gets
// one byte of data instead, and is filled when its views are decoded.
bool RewriteFallbacks(json& root, CompressedLayout* layout) {
  auto buffers = root.find("buffers");
  if (buffers == root.end() || !buffers->is_array()) return false;
  bool changed = false;
  for (size_t b = 0; b < buffers->size(); ++b) {
    json& buffer = (*buffers)[b];
    json* meshopt = ExtensionOf(buffer, kMeshoptExtension);
    if (!meshopt || buffer.contains("uri")) continue;
    auto fallback = meshopt->find("fallback");
    auto length = buffer.find("byteLength");
    if (fallback == meshopt->end() || *fallback != true || length == buffer.end() ||
        !length->is_number_unsigned()) {
      continue;
    }
    layout->fallbackLengths[b] = length->get<size_t>();
    buffer["byteLength"] = 1;
    buffer["uri"] = "data:application/octet-stream;base64,AA==";
    changed = true;
  }
  return changed;
}

// A Draco primitive's indices accessor has no buffer view: the decoded faces replace it.
bool RewriteDracoIndices(json& root) {
  auto meshes = root.find("meshes");
  if (meshes == root.end() || !meshes->is_array()) return false;
  bool changed = false;
  for (size_t m = 0; m < meshes->size(); ++m) {
    json& mesh = (*meshes)[m];
    if (!mesh.is_object()) continue;
    auto primitives = mesh.find("primitives");
    if (primitives == mesh.end() || !primitives->is_array()) continue;
    for (size_t p = 0; p < primitives->size(); ++p) {
      json& primitive = (*primitives)[p];
      if (!ExtensionOf(primitive, kDracoExtension)) continue;
      auto indices = primitive.find("indices");
      if (indices == primitive.end()) continue;
      primitive.erase(indices);
      changed = true;
    }
  }
  return changed;
}
}  // namespace

bool RewriteCompressedJson(const char* text, size_t size, std::string* out,
                           CompressedLayout* layout) {
  const bool draco = Mentions(text, size, kDracoExtension);
  const bool meshopt = Mentions(text, size, kMeshoptExtension);
  if (!draco && !meshopt) return false;
  json root = json::parse(text, text + size, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return false;
  CompressedLayout found;
  bool changed = false;
  if (meshopt) changed = RewriteFallbacks(root, &found);
  if (draco) changed = RewriteDracoIndices(root) || changed;
  if (!changed) return false;
  *out = root.dump(-1, ' ', false, json::error_handler_t::ignore);
  *layout = found;
  return true;
}

std::string ReplaceGlbJson(const unsigned char* data, size_t size, const std::string& json) {
  auto word = [](const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  };
  auto put = [](std::string* to, size_t value) {
    for (int k = 0; k < 4; ++k) to->push_back(static_cast<char>(value >> (8 * k) & 0xFF));
  };
  const size_t oldChunk = word(data + 12);
  const size_t oldEnd = 20 + oldChunk;
  std::string chunk = json;
  chunk.append((4 - chunk.size() % 4) % 4, ' ');
  const size_t rest = size > oldEnd ? size - oldEnd : 0;
  std::string bytes(reinterpret_cast<const char*>(data), 8);
  // The header's file length changes by what the JSON chunk does, so that a file whose length
  // does not match its header still does not, and is refused as before.
  const int64_t length = int64_t{word(data + 8)} + static_cast<int64_t>(chunk.size()) -
                         static_cast<int64_t>(oldChunk);
  put(&bytes, length < 0 || length > int64_t{UINT32_MAX} ? 0 : static_cast<size_t>(length));
  put(&bytes, chunk.size());
  bytes.append("JSON");
  bytes += chunk;
  bytes.append(reinterpret_cast<const char*>(data) + oldEnd, rest);
  return bytes;
}
