// Input recordings: the InputState as the update steps saw it, written as text by --record and
// fed back to the update steps by --play. The format (see the README):
//   karvel-input 2                    header: format name and version
//   # a comment                       lines starting with '#' (and blank lines) are skipped
//   STEP FIELD=VALUE FIELD=VALUE ...  before update step STEP (from 1, increasing) these fields
//                                     change; the others keep their value
//   STEP                              a step without changes: the replay lasts up to it
//   end                               closes the file, so that a file cut off is refused
//                                     (version 1 had none: whole when its last line is)
// Fields: x y (mouse, client pixels) wheel left right middle, then one per key binding under
// its recording name (platform/KeyBindings.h: ctrl, f1, key_z, tab, ...; the digits of the main
// row and the keypad are one key each, key_f is F, key_home is Home).
// Every field but wheel holds its value until changed; wheel is the notches of that one step
// (0 in steps that do not name it), as the frame loop clears it after every step. New keys are new rows of the key
// bindings; a file naming a field this program does not know is refused, not half played.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/InputState.h"

constexpr const char* kRecordingHeader = "karvel-input";
constexpr int kRecordingVersion = 2;

// One line of a recording: the step it comes before and the state that step sees.
struct RecordedStep {
  long step = 0;
  InputState state;
};

// The text of the fields in which now differs from before (wheel: whenever it is not 0),
// each " name=value", in the table's order; empty when nothing changed.
std::string ChangedFields(const InputState& before, const InputState& now);

// Parses a whole recording. Each RecordedStep holds the full state its step sees. False with
// "LINE: reason" in *error for a missing or unknown header or version, an unknown field, a bad
// value, a step number that does not increase, or a file without its end line.
bool ParseRecording(const std::string& text, std::vector<RecordedStep>* steps,
                    std::string* error);

// Writes the steps of a live (or replayed) session as they run.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates the file and writes the header; false with the reason in *error.
  bool Open(const char* path, int clientWidth, int clientHeight, std::string* error);
  // Called before each update step with the state that step is about to read. Every write is
  // checked: false on the step whose line could not be written (Failure() says why); the
  // recording has ended then, and later steps are only counted.
  bool Step(const InputState& state);
  // Ends the file with the last step's number (a replay runs as long) and the end line, and
  // closes it; false when that failed (Failure() says why). Nothing after an earlier failure.
  bool Close();
  long Steps() const { return step; }
  // Whether every write so far succeeded; the reason of the first that did not.
  bool Whole() const { return failure.empty(); }
  const std::string& Failure() const { return failure; }

 private:
  bool Write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Fail(int number);

  std::FILE* file = nullptr;  // owned
  std::string path;
  std::string failure;  // why the recording ended early; empty while it is whole
  InputState previous;
  long step = 0;
  long lastWritten = 0;  // the step of the last line written
};

// Hands the recorded states to the update steps, one step at a time.
class InputPlayer {
 public:
  // Reads and parses the file; false with "PATH:LINE: reason" (or why it could not be read:
  // not a regular file, larger than a recording can sensibly be).
  bool Load(const char* path, std::string* error);
  // Parses text directly (for tests). A text that is refused changes nothing.
  bool LoadText(const std::string& text, std::string* error);
  // The state of the next step (the last recorded line's state carried on, wheel 0 unless the
  // step's line names it). Past the last step it stays there.
  InputState Next();
  long StepsPlayed() const { return played; }
  // The number of the last recorded step: the replay ends after it.
  long LastStep() const { return steps.empty() ? 0 : steps.back().step; }
  bool Finished() const { return played >= LastStep(); }

 private:
  std::vector<RecordedStep> steps;
  size_t nextLine = 0;
  InputState current;
  long played = 0;
};
