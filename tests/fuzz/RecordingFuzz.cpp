// libFuzzer target: bytes as an input recording. A refused text leaves a player as it was (it
// plays on the recording it had); an accepted one, written out again as --record writes it,
// parses to the same steps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/InputRecording.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// Every field that differs from the starting state, as the recording writes it.
std::string Describe(const InputState& state) { return ChangedFields(InputState(), state); }

const char kPlaying[] = "karvel-input 2\n1 x=5 left=1\n3 y=7 wheel=1\n4 left=0\n6\nend\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<RecordedStep> steps;
  std::string error;
  if (!ParseRecording(text, &steps, &error)) {
    InputPlayer player, untouched;
    fuzz::Require(player.LoadText(kPlaying, &error) && untouched.LoadText(kPlaying, &error),
                  "the fixed recording plays");
    player.Next();
    untouched.Next();
    fuzz::Require(!player.LoadText(text, &error), "the player refuses what the parser refuses");
    for (int step = 0; step < 7; ++step) {
      fuzz::Require(Describe(player.Next()) == Describe(untouched.Next()),
                    "a refused recording changes nothing");
    }
    return 0;
  }
  std::string written = std::string(kRecordingHeader) + " " + std::to_string(kRecordingVersion) + "\n";
  InputState previous;
  for (const RecordedStep& step : steps) {
    written += std::to_string(step.step) + ChangedFields(previous, step.state) + "\n";
    previous = step.state;
  }
  written += "end\n";
  std::vector<RecordedStep> again;
  fuzz::Require(ParseRecording(written, &again, &error), "the written recording parses");
  fuzz::Require(again.size() == steps.size(), "the written recording has every step");
  for (size_t i = 0; i < steps.size(); ++i) {
    fuzz::Require(again[i].step == steps[i].step && Describe(again[i].state) == Describe(steps[i].state),
                  "each step reads back as it was");
  }
  return 0;
}
