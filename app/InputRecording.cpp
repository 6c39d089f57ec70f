// Writing and reading input recordings, through one table of the recorded InputState fields.
#include "app/InputRecording.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/KeyBindings.h"
#include "platform/RegularFile.h"

namespace {
// Some three million steps, half a day of live input; the parsed steps take a few times more.
constexpr size_t kMaxRecordingBytes = 64u * 1024 * 1024;

// One recorded field. A new key is a new row of the key bindings; old files stay valid
// because a field they do not name keeps its starting value.
struct Field {
  const char* name;
  int16_t InputState::*number;  // or null
  bool InputState::*flag;       // or null
  bool perStep;                 // seen by one step only (the wheel), not held
};

// The mouse, then the keys in the bindings' order.
std::vector<Field> MakeFields() {
  std::vector<Field> fields = {
      {"x", &InputState::mouseX, nullptr, false},
      {"y", &InputState::mouseY, nullptr, false},
      {"wheel", &InputState::wheel, nullptr, true},
      {"left", nullptr, &InputState::leftDown, false},
      {"right", nullptr, &InputState::rightDown, false},
      {"middle", nullptr, &InputState::middleDown, false},
  };
  for (const KeyBinding& binding : kKeyBindings) {
    fields.push_back({binding.recordingName, nullptr, binding.flag, false});
  }
  return fields;
}

const std::vector<Field> kFields = MakeFields();

int ValueOf(const Field& field, const InputState& state) {
  return field.number ? state.*field.number : (state.*field.flag ? 1 : 0);
}

const Field* FindField(const std::string& name) {
  for (const Field& field : kFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

bool ParseLong(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Sets "name=value" in *state; false with the reason.
bool ApplyField(const std::string& item, InputState* state, std::string* reason) {
  size_t equals = item.find('=');
  if (equals == std::string::npos) {
    *reason = "\"" + item + "\" is not FIELD=VALUE";
    return false;
  }
  std::string name = item.substr(0, equals);
  std::string text = item.substr(equals + 1);
  const Field* field = FindField(name);
  if (!field) {
    *reason = "unknown field \"" + name + "\"";
    return false;
  }
  long value = 0;
  if (field->number) {
    if (!ParseLong(text, INT16_MIN, INT16_MAX, &value)) {
      *reason = "field \"" + name + "\" needs a whole number from -32768 to 32767, not \"" +
                text + "\"";
      return false;
    }
    state->*field->number = static_cast<int16_t>(value);
  } else {
    if (!ParseLong(text, 0, 1, &value)) {
      *reason = "field \"" + name + "\" needs 0 or 1, not \"" + text + "\"";
      return false;
    }
    state->*field->flag = value != 0;
  }
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

void ClearPerStep(InputState* state) {
  for (const Field& field : kFields) {
    if (field.perStep) state->*field.number = 0;
  }
}
}  // namespace

std::string ChangedFields(const InputState& before, const InputState& now) {
  std::string out;
  for (const Field& field : kFields) {
    int value = ValueOf(field, now);
    bool changed = field.perStep ? value != 0 : value != ValueOf(field, before);
    if (!changed) continue;
    out += ' ';
    out += field.name;
    out += '=';
    out += std::to_string(value);
  }
  return out;
}

bool ParseRecording(const std::string& text, std::vector<RecordedStep>* steps,
                    std::string* error) {
  steps->clear();
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool headerSeen = false;
  long version = 0;
  bool ended = false;
  InputState state;
  long lastStep = 0;
  auto failAt = [&](const std::string& reason) {
    // A last line without its newline was cut off (a full disk): whatever it fails on, the
    // file is cut, not wrong.
    const bool cut = in.eof() && !text.empty() && text.back() != '\n';
    *error = std::to_string(lineNumber) + ": " +
             (cut ? std::string("recording ends without its end line") : reason);
    steps->clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Said before anything else: a reason quoting the line would end at its NUL when printed.
    if (line.find('\0') != std::string::npos) return failAt("a NUL byte (not a text recording)");
    std::vector<std::string> words = Words(line);
    if (!headerSeen) {
      if (words.size() != 2 || words[0] != kRecordingHeader ||
          !ParseLong(words[1], 1, 1000000, &version)) {
        return failAt(std::string("the first line must be \"") + kRecordingHeader + " " +
                      std::to_string(kRecordingVersion) + "\"");
      }
      if (version > kRecordingVersion) {
        return failAt("recording version " + words[1] + " is newer than this program reads (" +
                      std::to_string(kRecordingVersion) + ")");
      }
      headerSeen = true;
      continue;
    }
    if (words.empty() || words[0][0] == '#') continue;
    if (ended) return failAt("text after the end line");
    // A last line without its newline was cut off where the writing stopped: what it names
    // may be cut too ("x=" for "x=316"), so it says nothing but that the file is not whole.
    if (in.peek() == EOF && text.back() != '\n' && words[0] != "end") break;
    if (words[0] == "end") {
      if (words.size() > 1) return failAt("the end line takes nothing after \"end\"");
      ended = true;
      continue;
    }
    long step = 0;
    if (!ParseLong(words[0], 1, 2000000000L, &step)) {
      return failAt("\"" + words[0] + "\" is no step number (a whole number from 1)");
    }
    if (step <= lastStep) {
      return failAt("step " + words[0] + " does not come after step " +
                    std::to_string(lastStep));
    }
    lastStep = step;
    ClearPerStep(&state);
    for (size_t i = 1; i < words.size(); ++i) {
      std::string reason;
      if (!ApplyField(words[i], &state, &reason)) return failAt(reason);
    }
    steps->push_back({step, state});
  }
  if (!headerSeen) {
    lineNumber = 1;
    return failAt(std::string("empty file: the first line must be \"") + kRecordingHeader +
                  " " + std::to_string(kRecordingVersion) + "\"");
  }
  // Version 1 had no end line: such a file is whole when its last line is, since a file cut
  // off by a full disk ends inside a line.
  const bool whole = ended || (version == 1 && !text.empty() && text.back() == '\n');
  if (!whole) return failAt("recording ends without its end line");
  return true;
}

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const char* path, int clientWidth, int clientHeight,
                         std::string* error) {
  file = std::fopen(path, "w");
  if (!file) {
    *error = std::string("cannot write the recording \"") + path + "\": " + std::strerror(errno);
    return false;
  }
  this->path = path;
  failure.clear();
  previous = InputState();
  step = 0;
  lastWritten = 0;
  std::string names;
  for (const Field& field : kFields) names += std::string(names.empty() ? "" : " ") + field.name;
  if (!Write("%s %d\n# recorded by Karvel %s, client area %dx%d\n"
             "# step field=value ...  (fields: %s)\n",
             kRecordingHeader, kRecordingVersion, KARVEL_VERSION, clientWidth, clientHeight,
             names.c_str())) {
    *error = failure;
    return false;
  }
  return true;
}

bool InputRecorder::Write(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Flushed line by line: a session that ends badly still leaves the input that led there.
  bool ok = std::vfprintf(file, format, arguments) >= 0 && std::fflush(file) == 0;
  va_end(arguments);
  if (ok) return true;
  Fail(errno);
  return false;
}

void InputRecorder::Fail(int number) {
  failure = "the recording \"" + path + "\" stopped at step " + std::to_string(step) + ": " +
            std::strerror(number);
  // What reached the file is kept: without its end line it is refused, not half played.
  std::fclose(file);
  file = nullptr;
}

bool InputRecorder::Step(const InputState& state) {
  ++step;
  if (!file) return true;
  std::string changed = ChangedFields(previous, state);
  previous = state;
  if (changed.empty()) return true;
  lastWritten = step;
  return Write("%ld%s\n", step, changed.c_str());
}

bool InputRecorder::Close() {
  if (!file) return true;
  if (step > lastWritten && !Write("%ld\n", step)) return false;
  if (!Write("end\n")) return false;
  std::FILE* closing = file;
  file = nullptr;
  if (std::fclose(closing) != 0) {
    failure = "the recording \"" + path + "\" was not completed: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool InputPlayer::Load(const char* path, std::string* error) {
  std::string text;
  if (!ReadRegularFile(path, kMaxRecordingBytes, &text, error)) {
    *error = std::string(path) + ": cannot read the recording: " + *error;
    return false;
  }
  if (!LoadText(text, error)) {
    *error = std::string(path) + ":" + *error;
    return false;
  }
  return true;
}

bool InputPlayer::LoadText(const std::string& text, std::string* error) {
  std::vector<RecordedStep> parsed;
  if (!ParseRecording(text, &parsed, error)) return false;
  steps.swap(parsed);
  nextLine = 0;
  played = 0;
  current = InputState();
  return true;
}

InputState InputPlayer::Next() {
  if (played < LastStep()) ++played;
  if (nextLine < steps.size() && steps[nextLine].step == played) {
    current = steps[nextLine].state;
    ++nextLine;
  } else {
    ClearPerStep(&current);
  }
  return current;
}
