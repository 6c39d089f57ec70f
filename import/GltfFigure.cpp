// glTF file to figure: the file is read (external buffers through our own file access) and
// parsed by the library; GltfSceneReader describes the figure.
#include "import/GltfFigure.h"

#include <tiny_gltf.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "figure/NodeNames.h"
#include "import/GlbBinChunk.h"
#include "import/GltfBufferFiles.h"
#include "import/GltfCompressedJson.h"
#include "import/GltfCompression.h"
#include "import/GltfDraco.h"
#include "import/GltfMeshopt.h"
#include "import/GltfOffsetCheck.h"
#include "import/GltfSceneReader.h"
#include "import/JsonNesting.h"
#include "platform/RegularFile.h"
#include "platform/LogSink.h"

namespace {
// glTF files larger than this are refused rather than read into memory.
constexpr size_t kMaxFileBytes = size_t{1} << 31;

// Images are not decoded: the figure is drawn without textures.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  return true;
}

// The library's error text without its "File not found" lines for the buffers files refused.
std::string WithoutRefusedLines(const std::string& text, const GltfBufferFiles& files) {
  static const std::string kNotFound = "File not found : ";
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const bool refused = line.compare(0, kNotFound.size(), kNotFound) == 0 &&
                         files.WasRefused(line.substr(kNotFound.size()));
    if (!refused) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

void LogLines(LogSink* log, const char* prefix, const std::string& text) {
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
  return EndsWithIgnoringAsciiCase(text, ".glb") || EndsWithIgnoringAsciiCase(text, ".gltf");
}

void ReadGltfFigure(const char* path, FigureDescription* description, LogSink* log) {
  log->Log("Open file %s", path);
  std::string bytes, reason;
  if (!ReadRegularFile(path, kMaxFileBytes, &bytes, &reason)) {
    log->Log("Error: glTF file \"%s\" not read: %s!", path, reason.c_str());
    return;
  }
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash ? std::string(path, slash + 1) : std::string();
  ReadGltfFigureFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           folder, description, log, path);
}

void ReadGltfFigureFromMemory(const unsigned char* data, size_t size, const std::string& folder,
                              FigureDescription* description, LogSink* log, const std::string& name) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  // The working folder as "./": the library's second search, in ".", is then the same path.
  const std::string base = folder.empty() ? std::string("./") : folder;
  GltfBufferFiles files(base);
  loader.SetFsCallbacks(files.Callbacks());
  tinygltf::Model model;
  std::string error, warning;
  bool read = false;
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  const char* json = reinterpret_cast<const char*>(data);
  size_t jsonLength = size;
  // A binary file without a whole JSON chunk is refused by the library before any parsing.
  if (binary && !GlbJsonChunk(data, size, &json, &jsonLength)) jsonLength = 0;
  const size_t nesting = JsonNestingDepth(json, jsonLength);
  // A compressed file's JSON is rewritten where the library would refuse what the
  // compression leaves out; the decoders then fill it in.
  CompressedLayout layout;
  std::string rewritten;
  if (size > 0xFFFFFFFFu) {
    error = "the file is larger than 4 GiB";
  } else if (nesting > kMaxJsonNesting) {
    // The library's parser would follow such nesting until the stack ran out.
    error = "its JSON nests " + std::to_string(nesting) + " levels deep, deeper than the limit of " +
            std::to_string(kMaxJsonNesting);
  } else if (CheckByteOffsets(json, jsonLength, &error) && CheckGlbBinChunk(data, size, &error)) {
    // The library reports problems in its strings; whatever it might throw is reported too.
    if (RewriteCompressedJson(json, jsonLength, &rewritten, &layout)) {
      if (binary) rewritten = ReplaceGlbJson(data, size, rewritten);
      data = reinterpret_cast<const unsigned char*>(rewritten.data());
      size = rewritten.size();
    }
    try {
      const unsigned int length = static_cast<unsigned int>(size);
      read = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, data, length, base)
                    : loader.LoadASCIIFromString(&model, &error, &warning,
                                                 reinterpret_cast<const char*>(data), length, base);
    } catch (const std::exception& thrown) {
      read = false;
      error = thrown.what();
    }
  }
  LogLines(log, "glTF: ", warning);
  if (!read) {
    // A compressed file fails on the data it lacks; the reason worth a line is the compression.
    if (const char* compression = UnreadCompression(model)) {
      log->Log("Error: %s!", UnreadCompressionText(name, compression).c_str());
      return;
    }
    // A refused buffer is "not found" for the library: the line says why instead.
    for (const std::string& line : files.Refused()) log->Log("Error: glTF file not read: %s", line.c_str());
    error = WithoutRefusedLines(error, files);
    if (error.empty() && files.Refused().empty()) error = "not a glTF file";
    LogLines(log, "Error: glTF file not read: ", error);
    return;
  }
  if (const char* compression = UnreadCompression(model)) {
    log->Log("Error: %s!", UnreadCompressionText(name, compression).c_str());
    return;
  }
  DecodeMeshoptViews(&model, layout, log);
  DecodeDracoPrimitives(&model);
  ReadGltfScene(model, description, log);
}
