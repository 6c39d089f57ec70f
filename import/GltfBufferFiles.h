// Where a glTF file's external buffers may be read from: regular files in the glTF file's own
// folder or below it, after symbolic links. The glTF library asks through file callbacks;
// what is refused is kept here so that the log can say why, naming the buffer's URI.
#pragma once

#include <string>
#include <vector>

namespace tinygltf {
struct FsCallbacks;
}

class GltfBufferFiles {
 public:
  // Buffers are looked for in folder (empty: the working folder), as the library joins it
  // with each URI.
  explicit GltfBufferFiles(const std::string& folder);

  // The callbacks for the library's loader, with this object as their user data.
  tinygltf::FsCallbacks Callbacks();

  // One line per buffer refused, naming its URI and why, in the order asked.
  const std::vector<std::string>& Refused() const { return refused; }
  // Whether the buffer at uri was refused (the library then reports it as not found).
  bool WasRefused(const std::string& uri) const;

  // Whether the library may read path (the folder joined with a URI); a refusal that is
  // not simply "there is no such file" is added to Refused.
  bool Allows(const std::string& path);

 private:
  void Refuse(const std::string& uri, const std::string& why);

  std::string prefix;  // the folder as the library joins it: empty or ending with '/'
  std::string folder;  // the folder's real path, "" when it cannot be resolved
  std::vector<std::string> refused;
  std::vector<std::string> refusedUris;
};
