// The name limit of a folder, and names cut to it on UTF-8 character boundaries.
#include "platform/FileNameFit.h"

#include <unistd.h>

#include <climits>

size_t LongestFileName(const std::string& folder) {
  const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<size_t>(longest) : NAME_MAX;
}

std::string FitFileName(const std::string& stem, const std::string& ending, size_t longest) {
  if (stem.size() + ending.size() <= longest) return stem + ending;
  size_t cut = longest > ending.size() ? longest - ending.size() : 0;
  // Back to the first byte of a character, so that the part kept is whole characters.
  while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
  return stem.substr(0, cut) + ending;
}

std::string FitPath(const std::string& folderAndStem, const std::string& ending) {
  const size_t slash = folderAndStem.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : folderAndStem.substr(0, slash + 1);
  return folder + FitFileName(folderAndStem.substr(folder.size()), ending, LongestFileName(folder));
}
