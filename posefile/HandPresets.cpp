/*
 * Holds the fixed list of hand presets and turns a preset's name and side into a path beside the
 * figure. The check for a complete set builds its paths with the same function, so the naming rule
 * lives in one place.
 */
#include "posefile/HandPresets.h"

#include <filesystem>
#include <system_error>

const std::vector<HandPreset>& HandPresets() {
  static const std::vector<HandPreset> presets = {
      {"relaxed", "Relaxed"}, {"open_flat", "Open flat"}, {"fist", "Fist"},     {"point", "Point"},
      {"grip", "Grip"},       {"pinch", "Pinch"},         {"spread", "Spread"},
  };
  return presets;
}

std::string HandPresetPath(const std::string& figurePath, const char* name, bool right) {
  const std::filesystem::path folder = std::filesystem::path(figurePath).parent_path() / "hands";
  return (folder / (std::string(name) + (right ? "_r" : "_l") + ".pose")).string();
}

bool HasHandPresets(const std::string& figurePath) {
  for (const HandPreset& preset : HandPresets()) {
    for (bool right : {false, true}) {
      std::error_code error;
      // With an error_code the test does not throw: a path that cannot be examined counts as a
      // missing preset.
      if (!std::filesystem::is_regular_file(HandPresetPath(figurePath, preset.name, right), error)) return false;
    }
  }
  return true;
}
