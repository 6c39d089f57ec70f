// The nesting scan that guards the JSON parser, the JSON chunk of a .glb file, and the byte
// offset check.
#include <gtest/gtest.h>

#include <string>

#include "import/GltfOffsetCheck.h"
#include "import/JsonNesting.h"
#include "import/GlbBytes.h"

namespace {
TEST(JsonNesting, CountsBracketsOutsideStrings) {
  struct Row {
    const char* text;
    size_t depth;
  };
  const Row rows[] = {
      {"", 0},
      {"42", 0},
      {"{}", 1},
      {"[[], [[]], {}]", 3},
      {"{\"a\": {\"b\": [1, {\"c\": []}]}}", 5},
      // Brackets inside strings, escaped quotes and escaped backslashes count for nothing.
      {"{\"[[[[\": \"{{{{\"}", 1},
      {"[\"\\\"[[[\", \"\\\\\", [[]]]", 3},
      {"[\"\\\\\\\"[[\"]", 1},
      // Not JSON: unclosed or unbalanced brackets are still counted as open.
      {"[[[[[", 5},
      {"]]]][[", 2},
      {"\"[[[", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(JsonNestingDepth(row.text, std::string(row.text).size()), row.depth);
  }
}

TEST(JsonNesting, CountsTwentyThousandLevelsWithoutRecursion) {
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  EXPECT_EQ(JsonNestingDepth(deep.data(), deep.size()), 20000u);
}

TEST(JsonNesting, FindsTheJsonChunkOfABinaryFileWithinItsBytes) {
  const std::string json = "{\"asset\":[[[]]]}";  // a multiple of four bytes
  struct Row {
    const char* name;
    std::string bytes;
    bool found;
  };
  const Row rows[] = {
      {"whole chunk", GlbBytes(json), true},
      {"shorter chunk", GlbBytes(json, 3), true},
      {"chunk past the end", GlbBytes(json, static_cast<int64_t>(json.size() + 1)), false},
      {"huge length", GlbBytes(json, 0xFFFFFFFF), false},
      {"header only", GlbBytes("").substr(0, 19), false},
      {"not a binary file", "{\"asset\": {}}                    ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const char* text = nullptr;
    size_t length = 0;
    const bool found = GlbJsonChunk(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                                    row.bytes.size(), &text, &length);
    EXPECT_EQ(found, row.found);
    if (found) {
      EXPECT_EQ(text, row.bytes.data() + 20);
      EXPECT_EQ(std::string(text, length), json.substr(0, length));
    }
  }
}

TEST(GltfOffsetCheck, RefusesNegativeAndFractionalOffsetsNamingTheirOwner) {
  struct Row {
    const char* json;
    const char* error;  // empty: passes
  };
  const Row rows[] = {
      {"{\"accessors\": [{\"byteOffset\": 0}, {\"byteOffset\": 12}]}", ""},
      {"{\"accessors\": [{\"count\": 3}, {\"byteOffset\": -12}]}", "accessor 1 has a negative byteOffset, -12"},
      {"{\"bufferViews\": [{\"byteOffset\": -1.5}]}", "buffer view 0 has a negative byteOffset, -1.5"},
      {"{\"accessors\": [{\"byteOffset\": 2.5}]}", "accessor 0 has a fractional byteOffset, 2.5"},
      {"{\"accessors\": [{\"byteOffset\": 4.0}]}", ""},
      // Elements before the one at fault count, whatever they hold.
      {"{\"accessors\": [[], 7, {\"a\": {\"byteOffset\": -3}}, {\"byteOffset\": -4}]}",
       "accessor 3 has a negative byteOffset, -4"},
      // Offsets elsewhere (a sparse accessor's, an extension's) are read by others.
      {"{\"accessors\": [{\"sparse\": {\"indices\": {\"byteOffset\": -8}}}]}", ""},
      {"{\"extras\": {\"accessors\": [{\"byteOffset\": -8}]}}", ""},
      {"{\"meshes\": [{\"byteOffset\": -8}]}", ""},
      {"{\"accessors\": [{\"count\": ", ""},  // broken JSON: the parser's to report
      {"{\"accessors\": [{\"byteOffset\": -8}]}", "accessor 0 has a negative byteOffset, -8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    std::string error;
    const std::string json = row.json;
    const bool passes = CheckByteOffsets(json.data(), json.size(), &error);
    EXPECT_EQ(passes, std::string(row.error).empty());
    EXPECT_EQ(error, row.error);
  }
}
}  // namespace
