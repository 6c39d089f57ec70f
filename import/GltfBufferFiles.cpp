// The callbacks: existence checked by Allows, reading through platform/RegularFile, writing
// refused, paths passed on as they are.
#include "import/GltfBufferFiles.h"

#include <sys/stat.h>
#include <tiny_gltf.h>

#include <climits>
#include <cstdlib>

#include "platform/RegularFile.h"

namespace {
// Buffers larger than this are refused rather than read into memory.
constexpr size_t kMaxBufferBytes = size_t{1} << 31;

// The real path of path (symbolic links, "." and ".." resolved), "" when it has none.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.empty() ? "." : path.c_str(), resolved) ? std::string(resolved) : std::string();
}

const char* Kind(mode_t mode) {
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

bool FileExists(const std::string& path, void* files) {
  return static_cast<GltfBufferFiles*>(files)->Allows(path);
}

std::string ExpandFilePath(const std::string& path, void*) { return path; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                   void*) {
  std::string bytes, reason;
  if (!ReadRegularFile(path.c_str(), kMaxBufferBytes, &bytes, &reason)) {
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
}  // namespace

GltfBufferFiles::GltfBufferFiles(const std::string& folder)
    : prefix(folder.empty() || folder.back() == '/' ? folder : folder + "/"),
      folder(RealPath(folder)) {}

tinygltf::FsCallbacks GltfBufferFiles::Callbacks() {
  return {FileExists, ExpandFilePath, ReadWholeFile, WriteWholeFile, this};
}

bool GltfBufferFiles::Allows(const std::string& path) {
  // The library also tries the working folder: only the glTF file's own is searched.
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string uri = path.substr(prefix.size());
  // The library joins an absolute path to the folder; the file meant is the one it names.
  const bool absolute = !uri.empty() && uri[0] == '/';
  const std::string target = absolute ? uri : path;
  struct stat info;
  if (uri.empty() || stat(target.c_str(), &info) != 0) return false;  // the library says "not found"
  if (!S_ISREG(info.st_mode)) {
    Refuse(uri, std::string("is ") + Kind(info.st_mode) + ", not a regular file");
    return false;
  }
  const std::string real = RealPath(target);
  const bool inside = !folder.empty() && real.compare(0, folder.size(), folder) == 0 &&
                      (folder == "/" || real.size() == folder.size() || real[folder.size()] == '/');
  if (absolute || !inside) {
    Refuse(uri, "lies outside the glTF file's folder");
    return false;
  }
  return true;
}

bool GltfBufferFiles::WasRefused(const std::string& uri) const {
  for (const std::string& earlier : refusedUris) {
    if (earlier == uri) return true;
  }
  return false;
}

void GltfBufferFiles::Refuse(const std::string& uri, const std::string& why) {
  // The library asks again for the same file through another search folder.
  if (WasRefused(uri)) return;
  refusedUris.push_back(uri);
  refused.push_back("the buffer \"" + uri + "\" " + why);
}
