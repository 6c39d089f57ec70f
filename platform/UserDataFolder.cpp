// The user's data folder and the place of a bundled figure's own poses in it.
#include "platform/UserDataFolder.h"

#include <climits>
#include <cstdlib>

namespace {
std::string Resolved(const std::string& path) {
  if (path.empty()) return "";
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// child's path below folder ("mannequin/Karvel.poses"), or empty when it is not below it.
std::string Below(const std::string& child, const std::string& folder) {
  if (folder.empty() || child.size() <= folder.size() + 1) return "";
  if (child.compare(0, folder.size(), folder) != 0 || child[folder.size()] != '/') return "";
  return child.substr(folder.size() + 1);
}
}  // namespace

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // An XDG path must be absolute; a relative one is to be ignored.
  if (data && data[0] == '/') return std::string(data) + "/karvel";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/karvel";
  return "";
}

bool IsBundledFigure(const std::string& figurePath, const std::string& bundledFolder) {
  // The figure's folder is resolved rather than the file, so that a figure about to be
  // made there counts too.
  const std::string folder = Resolved(FolderOf(figurePath));
  const std::string bundled = Resolved(bundledFolder);
  if (folder.empty() || bundled.empty()) return false;
  return folder == bundled || !Below(folder, bundled).empty();
}

std::string OwnPosesFolder(const std::string& libraryFolder, const std::string& bundledFolder,
                           const std::string& userFolder) {
  if (userFolder.empty()) return "";
  // The library folder itself may not exist yet: its parent is resolved.
  const std::string parent = Resolved(FolderOf(libraryFolder));
  const size_t slash = libraryFolder.rfind('/');
  const std::string name = slash == std::string::npos ? libraryFolder : libraryFolder.substr(slash + 1);
  const std::string bundled = Resolved(bundledFolder);
  if (parent.empty() || bundled.empty() || name.empty()) return "";
  if (parent == bundled) return userFolder + "/poses/" + name;
  const std::string below = Below(parent, bundled);
  if (below.empty()) return "";
  return userFolder + "/poses/" + below + "/" + name;
}
