// Export folders: their names, and mkdir -p with a fresh name for each export.
#include "export/ExportFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {
// mkdir -p: every missing folder of path. False with *error.
bool MakeFolders(const std::string& path, std::string* error) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "cannot make the folder \"" + part + "\": " + std::strerror(errno);
      return false;
    }
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = "\"" + path + "\" is not a folder";
    return false;
  }
  return true;
}

}  // namespace

bool MakeExportFolder(const std::string& parent, const std::string& base, std::string* folder,
                      std::string* error) {
  if (!MakeFolders(parent, error)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1; attempt < 1000; ++attempt) {
    *folder = parent + "/" + ExportFolderName(base, local, attempt);
    if (mkdir(folder->c_str(), 0777) == 0) return true;
    if (errno != EEXIST) {
      *error = "cannot make the export folder \"" + *folder + "\": " + std::strerror(errno);
      return false;
    }
  }
  *error = "too many exports in \"" + parent + "\" this second";
  return false;
}

std::string ExportFolderName(const std::string& base, const std::tm& local, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = base + "-" + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

std::string ExportBaseName(const std::string& figurePath) {
  std::string name = figurePath.substr(figurePath.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (!kept) c = '_';
  }
  return name.empty() ? "pose" : name;
}
