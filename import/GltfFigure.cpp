// glTF file to figure: the file is read (external buffers through our own file access) and
// parsed by the library; GltfSceneReader describes the figure.
#include "import/GltfFigure.h"

#include <tiny_gltf.h>

#include <cstring>
#include <exception>
#include <vector>

#include "figure/NodeNames.h"
#include "import/GltfSceneReader.h"
#include "platform/RegularFile.h"
#include "platform/LogSink.h"

namespace {
// Files (the glTF file and its external buffers) larger than this are refused rather than
// read into memory.
constexpr size_t kMaxFileBytes = size_t{1} << 31;

// File access for external buffers: regular files only (a device or a pipe named by a
// hostile file would never end), and nothing is ever written.
bool FileExists(const std::string& path, void*) { return IsRegularFile(path); }

std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                   void*) {
  std::string bytes, reason;
  if (!ReadRegularFile(path.c_str(), kMaxFileBytes, &bytes, &reason)) {
    if (error) *error += path + ": " + reason + "\n";
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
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
                           folder, description, log);
}

void ReadGltfFigureFromMemory(const unsigned char* data, size_t size, const std::string& folder,
                              FigureDescription* description, LogSink* log) {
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
    return;
  }
  ReadGltfScene(model, description, log);
}
