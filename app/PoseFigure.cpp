/*
 * Finds a pose file's figure by path alone, without opening either file. The path is split into
 * folder and stem, then a figure beside the pose is tried before one named by the enclosing
 * folder, and the caller's fallback is returned unchecked.
 */
#include "app/PoseFigure.h"

#include <sys/stat.h>

namespace {

bool IsFile(const std::string& path) {
  struct stat status;
  // A failed stat counts as no file, and a directory of that name is refused.
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// "a/b/c.pose" -> "a/b/" and "c"; a name without a folder gives "".
void SplitPath(const std::string& path, std::string* folder, std::string* stem) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last ending is cut: "a.b.pose" gives "a.b", while ".pose" gives an empty stem.
  const size_t dot = name.rfind('.');
  *stem = dot == std::string::npos ? name : name.substr(0, dot);
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() > ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string FigureForPoseFile(const std::string& posePath, const std::string& fallback) {
  std::string folder, stem;
  SplitPath(posePath, &folder, &stem);
  const std::string beside = folder + stem + ".xml";
  if (!stem.empty() && IsFile(beside)) return beside;
  // folder is "DIR/NAME.poses/" for a named pose.
  const std::string library = folder.empty() ? std::string() : folder.substr(0, folder.size() - 1);
  if (EndsWith(library, ".poses")) {
    // The 6 characters of ".poses" are replaced: "figures/Karvel.poses" becomes
    // "figures/Karvel.xml".
    const std::string figure = library.substr(0, library.size() - 6) + ".xml";
    if (IsFile(figure)) return figure;
  }
  return fallback;
}
