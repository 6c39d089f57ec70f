/*
 * Finds the figure data by probing the disk, taking the mannequin file as proof that a folder is
 * the right one. An empty string carries "not found" from the folder lookup up to
 * DefaultFigurePath, which then falls back to a bare file name. Nothing is cached, so each call
 * probes again.
 */
#include "app/BundledData.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/ExecutablePath.h"

namespace {

// Starts with a slash because it is appended straight to folder paths that have no trailing one.
constexpr const char* kMannequin = "/mannequin/Karvel.xml";

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string BundledDataFolderAmong(const std::string& executableFolder,
                                   const std::string& sourceAssets) {
  if (!executableFolder.empty()) {
    // Resolved, so that log lines and the recent list name /usr/share/karvel, not
    // /usr/bin/../share/karvel.
    char resolved[PATH_MAX];
    const std::string installed = executableFolder + "/../share/karvel";
    // When realpath fails, the source assets still get their turn.
    if (IsFile(installed + kMannequin) && realpath(installed.c_str(), resolved)) return resolved;
  }
  if (!sourceAssets.empty() && IsFile(sourceAssets + kMannequin)) return sourceAssets;
  return std::string();
}

std::string BundledDataFolder() {
#ifdef KARVEL_SOURCE_ASSETS
  const std::string sourceAssets = KARVEL_SOURCE_ASSETS;
#else
  const std::string sourceAssets;
#endif
  return BundledDataFolderAmong(ExecutableFolder(), sourceAssets);
}

std::string BundledMannequinPath() {
  const std::string folder = BundledDataFolder();
  return folder.empty() ? std::string() : folder + kMannequin;
}

std::string DefaultFigurePath() {
  const std::string here = "Karvel.xml";
  if (IsFile(here)) return here;
  const std::string bundled = BundledMannequinPath();
  return bundled.empty() ? here : bundled;
}
