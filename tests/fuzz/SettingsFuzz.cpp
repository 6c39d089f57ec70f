// libFuzzer target: bytes as the settings file's text. A refused text leaves the settings as
// they were; an accepted one, written out as the program writes it at exit, reads back to
// the same settings (unknown keys included) with no value ignored, and writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// Not the defaults, so that a refusal that reset them would show.
Settings Sentinel() {
  Settings settings;
  settings.panelShown = true;
  settings.lens = 35.0f;
  settings.samples = 8;
  settings.recentFigures = {"/sentinel.xml"};
  settings.otherKeys = {"sentinel=1"};
  return settings;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings settings = Sentinel();
  std::string error;
  std::vector<std::string> ignored;
  if (!ParseSettings(text, &settings, &error, &ignored)) {
    fuzz::Require(settings == Sentinel(), "a refused text leaves the settings as they were");
    fuzz::Require(!error.empty(), "a refusal says why");
    return 0;
  }
  const std::string written = FormatSettings(settings);
  Settings again = Sentinel();
  std::vector<std::string> ignoredAgain;
  fuzz::Require(ParseSettings(written, &again, &error, &ignoredAgain), "the written file is read");
  fuzz::Require(ignoredAgain.empty(), "the written file has no wrong value");
  fuzz::Require(again == settings, "the written file reads back to the same settings");
  fuzz::Require(FormatSettings(again) == written, "writing again gives the same text");
  return 0;
}
