// Export folders: their names, the temporary folder they are built in, and the rename that
// puts a whole one in place.
#include "export/ExportFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FileNameFit.h"

namespace {
// mkdir -p: every missing folder of path, those made added to *made. False with *error.
bool MakeFolders(const std::string& path, std::vector<std::string>* made, std::string* error) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0777) == 0) {
      made->push_back(part);
    } else if (errno != EEXIST) {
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

// Waits until the folder's entries are on disk, so that a rename after it cannot make a
// folder appear whose files are missing after a crash.
bool SyncFolder(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) {
    *error = "cannot sync the folder \"" + path + "\": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  return true;
}

// Renames from to to unless to exists (a folder of the same name would otherwise be replaced
// when empty). EEXIST or ENOTEMPTY in errno when it does.
bool RenameNew(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the check and the rename are two steps there.
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}
}  // namespace

ExportFolder::~ExportFolder() { Discard(); }

bool ExportFolder::Begin(const std::string& parentFolder, const std::string& baseName,
                         std::string* error) {
  Discard();
  parent = parentFolder.empty() ? "." : parentFolder;
  base = baseName;
  if (!MakeFolders(parent, &madeParents, error)) {
    Discard();
    return false;
  }
  const size_t limit = LongestFileName(parent);
  longest = limit > kPartialNameBytes ? limit - kPartialNameBytes : 0;
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  for (attempt = 1; attempt < 1000; ++attempt) {
    const std::string path =
        parent + "/." + ExportFolderName(base, local, attempt, longest) + ".partial";
    if (mkdir(path.c_str(), 0777) == 0) {
      partial = path;
      return true;
    }
    if (errno != EEXIST) {
      *error = "cannot make the export folder \"" + path + "\": " + std::strerror(errno);
      Discard();
      return false;
    }
  }
  *error = "too many exports in \"" + parent + "\" this second";
  Discard();
  return false;
}

bool ExportFolder::Commit(std::string* folder, std::string* error) {
  if (partial.empty()) {
    *error = "there is no export folder";
    return false;
  }
  if (!SyncFolder(partial, error)) {
    Discard();
    return false;
  }
  // The name Begin's attempt found free may have been taken since by another export.
  for (; attempt < 1000; ++attempt) {
    *folder = parent + "/" + ExportFolderName(base, local, attempt, longest);
    if (RenameNew(partial, *folder)) {
      partial.clear();
      madeParents.clear();
      // The new name is an entry of the parent. The export is in place and whole whatever
      // this sync says, so its failure is no failure of the export.
      std::string ignored;
      SyncFolder(parent, &ignored);
      return true;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) break;
  }
  *error = "cannot move \"" + partial + "\" to \"" + *folder + "\": " + std::strerror(errno);
  folder->clear();
  Discard();
  return false;
}

bool ExportFolder::Discard(std::string* error) {
  bool ok = true;
  auto failed = [&](const std::string& path) {
    if (ok && error) *error = "cannot remove \"" + path + "\": " + std::strerror(errno);
    ok = false;
  };
  if (!partial.empty()) {
    // Only the export's own files are in it: no folders, nothing else to walk.
    if (DIR* dir = opendir(partial.c_str())) {
      while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        if (unlink((partial + "/" + name).c_str()) != 0) failed(partial + "/" + name);
      }
      closedir(dir);
    }
    if (rmdir(partial.c_str()) != 0) failed(partial);
    partial.clear();
  }
  // Parents made for this export alone, innermost first; one holding anything else stays.
  for (auto made = madeParents.rbegin(); made != madeParents.rend(); ++made) rmdir(made->c_str());
  madeParents.clear();
  return ok;
}

std::string ExportFolderName(const std::string& base, const std::tm& local, int attempt,
                             size_t longestName) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
  std::string ending = stamp;
  if (attempt > 1) ending += "-" + std::to_string(attempt);
  return FitFileName(base, ending, longestName);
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
