// Reading the settings file once and writing it back only where nothing of it can be lost.
#include "app/SettingsFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/RegularFile.h"

namespace {
constexpr size_t kMaxSettingsBytes = 64 * 1024;

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

void SettingsFile::Load(const std::string& path, bool quiet) {
  this->path = path;
  read = Settings();
  notSaved.clear();
  if (path.empty()) {
    // Nothing is there to keep: the write at the end says why it cannot be made.
    if (!quiet) {
      std::fprintf(stderr, "Karvel: no settings file (neither XDG_CONFIG_HOME nor HOME is set)\n");
    }
    return;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
    if (!quiet) {
      std::fprintf(stderr, "Karvel: no settings file \"%s\" yet: defaults used\n", path.c_str());
    }
    return;
  }
  std::string text, error;
  const bool whole = ReadRegularFile(path.c_str(), kMaxSettingsBytes, &text, &error);
  if (whole && IsBlank(text)) {
    // Nothing in it to lose.
    if (!quiet) {
      std::fprintf(stderr, "Karvel: settings file \"%s\" is empty: defaults used\n", path.c_str());
    }
    return;
  }
  std::vector<std::string> ignored;
  if (!whole || !ParseSettings(text, &read, &error, &ignored)) {
    // What the file holds may be a newer Karvel's or the user's to mend: it stays as it is.
    notSaved = "settings file \"" + path + "\" not read: " + error;
    if (!quiet) {
      std::fprintf(stderr, "Karvel: %s; the settings of this session will not be saved\n",
                   notSaved.c_str());
    }
    return;
  }
  if (quiet) return;
  for (const std::string& why : ignored) {
    std::fprintf(stderr, "Karvel: settings file \"%s\" %s: the value is ignored\n", path.c_str(),
                 why.c_str());
  }
}

bool SettingsFile::SaveIfChanged(const Settings& settings, std::string* error) const {
  if (!notSaved.empty() || settings == read) return true;
  // A file the next start would refuse as too large would never be written again.
  if (FormatSettings(settings).size() > kMaxSettingsBytes) {
    *error = "the settings would be larger than " + std::to_string(kMaxSettingsBytes) + " bytes";
    return false;
  }
  return SaveSettings(path, settings, error);
}
