// An event parser over the JSON (no tree is built, nothing recurses) that follows where it is:
// a value under "byteOffset" in an element of the top-level "accessors" or "bufferViews".
#include "import/GltfOffsetCheck.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
class OffsetCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t value) override {
    return Value() && (!AtOffset() || Refuse("negative", std::to_string(value)));
  }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t value, const string_t& text) override {
    if (!Value() || !AtOffset()) return true;
    if (value < 0.0) return Refuse("negative", text);
    return value == std::floor(value) || Refuse("fractional", text);
  }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& name) override {
    frames.back().key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Frame {
    bool array = false;
    std::string key;      // an object's current key
    std::string name;     // the key this container stands under in its parent
    size_t index = 0;     // its place in its parent array
    size_t elements = 0;  // an array's elements so far
  };

  // A value begins in the current container.
  bool Value() {
    if (!frames.empty() && frames.back().array) ++frames.back().elements;
    return true;
  }
  bool Open(bool array) {
    Frame frame;
    frame.array = array;
    if (!frames.empty()) {
      frame.name = frames.back().array ? std::string() : frames.back().key;
      frame.index = frames.back().elements;
    }
    Value();
    frames.push_back(frame);
    return true;
  }
  bool Close() {
    frames.pop_back();
    return true;
  }
  // Whether the value now read is the byteOffset of an accessor or buffer view.
  bool AtOffset() const {
    return frames.size() == 3 && !frames[2].array && frames[2].key == "byteOffset" &&
           frames[1].array && (frames[1].name == "accessors" || frames[1].name == "bufferViews");
  }
  bool Refuse(const char* what, const std::string& text) {
    const char* owner = frames[1].name == "accessors" ? "accessor " : "buffer view ";
    error = owner + std::to_string(frames[2].index) + " has a " + what + " byteOffset, " + text;
    return false;
  }

  std::vector<Frame> frames;
};
}  // namespace

bool CheckByteOffsets(const char* text, size_t size, std::string* error) {
  OffsetCheck check;
  nlohmann::json::sax_parse(text, text + size, &check, nlohmann::json::input_format_t::json,
                            false);
  if (check.error.empty()) return true;
  *error = check.error;
  return false;
}
