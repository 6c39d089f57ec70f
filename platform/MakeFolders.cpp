/*
 * Works upwards from the full path: a folder that exists ends the recursion, and the missing ones
 * are made on the way back, outermost first.
 */
#include "platform/MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool MakeFolders(const std::string& folder, unsigned mode, std::string* error) {
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    *error = "\"" + folder + "\" is not a folder";
    return false;
  }
  // For "/a" the slash is at 0: nothing above it needs making.
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 &&
      !MakeFolders(folder.substr(0, slash), mode, error)) {
    return false;
  }
  // Another process may make it in between: that is as good.
  if (mkdir(folder.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) return true;
  *error = "can't make the folder \"" + folder + "\": " + std::strerror(errno);
  return false;
}
