// Reading glTF accessors from models built in memory: offsets of the view and the accessor,
// strides, every component type, normalised integers, sparse substitutions, and the refusals
// of accessors that reach past their data or cannot be read as asked.
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "import/GltfAccessor.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Copies the values' memory as it lies, so the bytes are in the machine's own order; glTF data is
// little-endian, and the two agree on a little-endian machine. T has to be named at the call,
// because it cannot be deduced from a braced list.
template <typename T>
Bytes Pack(std::vector<T> values) {
  Bytes bytes(values.size() * sizeof(T));
  // The data pointer of an empty vector may be null, which memcpy must not be given even for zero
  // bytes.
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}
// Joins byte runs end to end, so a buffer can be written as a sum of its parts. The left side is
// taken by value and extended, which leaves the caller's own vector as it was.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Filler that is not zero: a reader that missed an offset would return a wild number (four of
// these bytes make a float of about -3.7e28) and not a zero that might pass for data.
Bytes Pad(size_t n) { return Bytes(n, 0xEE); }

// One buffer, one view of it, one accessor of that view: the accessor is number 0.
struct Layout {
  // The cases fill this struct by position, so reordering the fields changes the meaning of the
  // rows below, often without a compile error.
  Bytes buffer;
  // All in bytes. A stride of 0 means the elements lie packed, each starting where the one before
  // it ends.
  size_t viewOffset, viewLength, viewStride;
  // Counted from the start of the view, not of the buffer: with a view at 8 and an accessor offset
  // of 4, the first element is at byte 12.
  size_t accessorOffset;
  int componentType, type;
  // Elements, not components: two VEC3 are a count of 2 and give six numbers.
  size_t count;
  bool normalized;
};

// The layout is passed on unchecked, so a view longer than its buffer or a count too large for its
// view arrives at the reader just as the row states it.
tinygltf::Model OneAccessor(const Layout& layout) {
  tinygltf::Model model;
  tinygltf::Buffer buffer;
  buffer.data = layout.buffer;
  model.buffers.push_back(buffer);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = layout.viewOffset;
  view.byteLength = layout.viewLength;
  view.byteStride = layout.viewStride;
  model.bufferViews.push_back(view);
  tinygltf::Accessor accessor;
  accessor.bufferView = 0;
  accessor.byteOffset = layout.accessorOffset;
  accessor.componentType = layout.componentType;
  accessor.type = layout.type;
  accessor.count = layout.count;
  accessor.normalized = layout.normalized;
  model.accessors.push_back(accessor);
  return model;
}

// Gives the component count that belongs to the layout's own type, so the tests that use it never
// ask for a wrong count; that refusal has its own rows in RefusesAccessorsItCannotRead.
int Components(int type) { return tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)); }

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
constexpr int kScalar = TINYGLTF_TYPE_SCALAR;
constexpr int kVec2 = TINYGLTF_TYPE_VEC2;
constexpr int kVec3 = TINYGLTF_TYPE_VEC3;
constexpr int kVec4 = TINYGLTF_TYPE_VEC4;
}  // namespace

TEST(GltfAccessor, ReadsFloatsWhereverTheyLie) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<float> expected;
  };
  // For the stride and offset row: the view starts at byte 4 and the accessor 4 further, so
  // element 0 is at byte 8 (1, 2) and element 1 a stride of 12 later at byte 20 (3, 4). The zeros
  // around them must not show up in the result.
  const Case cases[] = {
      {"two packed VEC3", {Pack<float>({1, 2, 3, 4, 5, 6}), 0, 24, 0, 0, kFloat, kVec3, 2, false},
       {1, 2, 3, 4, 5, 6}},
      // 8 bytes before the view, 4 more before the accessor's first element.
      {"the view's and the accessor's offsets add",
       {Pad(8) + Pack<float>({9, 1, 2, 3, 4}), 8, 20, 0, 4, kFloat, kVec2, 2, false}, {1, 2, 3, 4}},
      // Each VEC3 followed by 4 bytes of something else.
      {"the view's stride skips what lies between",
       {Pack<float>({1, 2, 3, -1, 4, 5, 6, -1, 7, 8, 9}), 0, 44, 16, 0, kFloat, kVec3, 3, false},
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a stride and an offset together",
       {Pad(4) + Pack<float>({0, 1, 2, 0, 3, 4, 0}), 4, 28, 12, 4, kFloat, kVec2, 2, false},
       {1, 2, 3, 4}},
      {"no elements", {Pack<float>({1}), 0, 4, 0, 0, kFloat, kVec3, 0, false}, {}},
      {"plain bytes are numbers", {Bytes{0, 7, 255}, 0, 3, 0, 0, kUByte, kScalar, 3, false},
       {0, 7, 255}},
      {"signed bytes keep their sign", {Pack<int8_t>({-128, -1, 127}), 0, 3, 0, 0, kByte, kScalar, 3, false},
       {-128, -1, 127}},
      {"shorts", {Pack<int16_t>({-32768, 300}), 0, 4, 0, 0, kShort, kVec2, 1, false},
       {-32768, 300}},
      {"unsigned shorts", {Pack<uint16_t>({65535, 2}), 0, 4, 0, 0, kUShort, kVec2, 1, false},
       {65535, 2}},
      {"unsigned ints", {Pack<uint32_t>({70000, 1}), 0, 8, 0, 0, kUInt, kVec2, 1, false},
       {70000, 1}},
      {"normalised bytes reach 1", {Bytes{0, 51, 255}, 0, 3, 0, 0, kUByte, kScalar, 3, true},
       {0, 0.2f, 1}},
      // Both -128 and -127 are -1: the most negative number has no positive twin.
      {"normalised signed bytes reach -1 twice",
       {Pack<int8_t>({-128, -127, 0, 127}), 0, 4, 0, 0, kByte, kVec4, 1, true}, {-1, -1, 0, 1}},
      {"normalised shorts", {Pack<int16_t>({-32768, -32767, 32767}), 0, 6, 0, 0, kShort, kVec3, 1, true},
       {-1, -1, 1}},
      {"normalised unsigned shorts", {Pack<uint16_t>({0, 65535}), 0, 4, 0, 0, kUShort, kVec2, 1, true},
       {0, 1}},
      {"normalised unsigned ints", {Pack<uint32_t>({4294967295u, 0}), 0, 8, 0, 0, kUInt, kVec2, 1, true},
       {1, 0}},
      // Four joint weights in bytes, padded to a stride of 8.
      {"normalised bytes at a stride",
       {Bytes{255, 0, 0, 0, 9, 9, 9, 9, 0, 0, 51, 204}, 0, 12, 8, 0, kUByte, kVec4, 2, true},
       {1, 0, 0, 0, 0, 0, 0.2f, 0.8f}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const tinygltf::Model model = OneAccessor(row.layout);
    // Starts with a leftover value, so the reader has to replace the contents and not append to
    // them; in the row without elements the 42 must be gone.
    std::vector<float> values = {42};
    std::string error;
    ASSERT_TRUE(ReadFloatAccessor(model, 0, Components(row.layout.type), &values, &error)) << error;
    // The loop below indexes expected by the size of values, so a mismatch has to end the test
    // here.
    ASSERT_EQ(values.size(), row.expected.size());
    // The tolerance is for the normalised rows: 51 / 255 and 204 / 255 need not come out as the
    // same float as 0.2f and 0.8f. For a number like 70000 it is finer than the gap between
    // floats, so the match there is exact.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], row.expected[i], 1e-6f) << i;
  }
}

// The last element needs only its own size after the last stride, not a whole stride; one
// byte fewer and it reaches past the view, one element more likewise.
TEST(GltfAccessor, RefusesWhatReachesPastItsData) {
  // With a stride of 16 the three VEC3 start at 0, 16 and 32, and the last ends at 32 + 12 = 44. A
  // fourth would take bytes 48 to 60.
  const Bytes strided = Pack<float>({1, 2, 3, -1, 4, 5, 6, -1, 7, 8, 9});  // 44 bytes
  struct Case {
    const char* name;
    Layout layout;
    const char* error;  // empty: read
  };
  // The view is held against its buffer as a whole, even if the element asked for lies inside: a
  // view of 16 bytes at offset 4 ends at 20 in a buffer of 16, though its first float is there. In
  // the last row 4 plus the largest size_t wraps round to 3, which a check of the plain sum
  // against the buffer's 8 bytes would let through.
  const Case cases[] = {
      {"three strided VEC3 end at byte 44", {strided, 0, 44, 16, 0, kFloat, kVec3, 3, false}, ""},
      {"one byte short", {strided, 0, 43, 16, 0, kFloat, kVec3, 3, false},
       "reaches past its buffer view"},
      {"a fourth element", {strided, 0, 44, 16, 0, kFloat, kVec3, 4, false},
       "reaches past its buffer view"},
      {"packed, exactly filling the view", {Pack<float>({1, 2, 3, 4}), 0, 16, 0, 0, kFloat, kVec2, 2, false},
       ""},
      {"packed, one element too many", {Pack<float>({1, 2, 3, 4}), 0, 16, 0, 0, kFloat, kVec2, 3, false},
       "reaches past its buffer view"},
      {"the accessor's offset pushes the end out",
       {Pack<float>({1, 2, 3, 4}), 0, 16, 0, 4, kFloat, kVec2, 2, false},
       "reaches past its buffer view"},
      {"an offset past the view", {Pack<float>({1, 2, 3, 4}), 0, 16, 0, 20, kFloat, kScalar, 1, false},
       "reaches past its buffer view"},
      {"an element larger than the view", {Pack<float>({1, 2}), 0, 8, 0, 0, kFloat, kVec3, 1, false},
       "reaches past its buffer view"},
      {"a count that wraps a size", {Pack<float>({1, 2, 3, 4}), 0, 16, 0, 0, kFloat, kScalar,
                                     ~size_t{0} / 2, false},
       "reaches past its buffer view"},
      {"the view ends past the buffer", {Pack<float>({1, 2, 3, 4}), 4, 16, 0, 0, kFloat, kScalar, 1, false},
       "has a buffer view that reaches past its buffer"},
      {"the view starts past the buffer", {Pack<float>({1, 2}), 12, 0, 0, 0, kFloat, kScalar, 0, false},
       "has a buffer view that reaches past its buffer"},
      {"the view's length wraps past the buffer",
       {Pack<float>({1, 2}), 4, ~size_t{0}, 0, 0, kFloat, kScalar, 1, false},
       "has a buffer view that reaches past its buffer"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const tinygltf::Model model = OneAccessor(row.layout);
    std::vector<float> values;
    std::string error;
    const bool read = ReadFloatAccessor(model, 0, Components(row.layout.type), &values, &error);
    EXPECT_EQ(read, row.error[0] == '\0');
    // Holds for both outcomes: the exact text on a refusal, and an untouched empty string when the
    // accessor is read.
    EXPECT_EQ(error, row.error);
  }
}

TEST(GltfAccessor, RefusesAccessorsItCannotRead) {
  // Readable as it stands when accessor 0 is asked for 3 components, so each refusal below comes
  // from the one thing its row changes or asks differently.
  const Layout vec3 = {Pack<float>({1, 2, 3}), 0, 12, 0, 0, kFloat, kVec3, 1, false};
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they alter the model
    // handed to them.
    void (*change)(tinygltf::Model&);
    // What the reader is asked for, which need not match what the model holds.
    int accessor, components;
    const char* error;
  };
  // An index of 1 is one past the end here, as the model has a single accessor, view and buffer. A
  // view of -1 is tinygltf's mark for no view at all and gets a message of its own, apart from a
  // view number that does not exist.
  const Case cases[] = {
      {"no such accessor", [](tinygltf::Model&) {}, 1, 3, "is missing"},
      {"a negative accessor", [](tinygltf::Model&) {}, -1, 3, "is missing"},
      {"other components than asked", [](tinygltf::Model&) {}, 0, 4, "has the wrong number of components"},
      {"a matrix for a vector", [](tinygltf::Model& m) { m.accessors[0].type = TINYGLTF_TYPE_MAT3; },
       0, 3, "has the wrong number of components"},
      {"doubles", [](tinygltf::Model& m) { m.accessors[0].componentType = TINYGLTF_COMPONENT_TYPE_DOUBLE; },
       0, 3, "has a component type that cannot be read here"},
      {"an unknown component type", [](tinygltf::Model& m) { m.accessors[0].componentType = 7; }, 0, 3,
       "has a component type that cannot be read here"},
      {"no buffer view (a compressed mesh)", [](tinygltf::Model& m) { m.accessors[0].bufferView = -1; },
       0, 3, "has no data (a compressed mesh?)"},
      {"a buffer view that is not there", [](tinygltf::Model& m) { m.accessors[0].bufferView = 1; }, 0, 3,
       "refers to a missing buffer view"},
      {"a buffer that is not there", [](tinygltf::Model& m) { m.bufferViews[0].buffer = 1; }, 0, 3,
       "refers to a missing buffer"},
      {"a negative buffer", [](tinygltf::Model& m) { m.bufferViews[0].buffer = -1; }, 0, 3,
       "refers to a missing buffer"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, since the change would otherwise carry over into the next one.
    tinygltf::Model model = OneAccessor(vec3);
    row.change(model);
    std::vector<float> values;
    std::string error;
    EXPECT_FALSE(ReadFloatAccessor(model, row.accessor, row.components, &values, &error));
    EXPECT_EQ(error, row.error);
  }
}

TEST(GltfAccessor, ReadsIndicesAsUnsignedIntegersOnly) {
  struct Case {
    const char* name;
    Layout layout;
    std::vector<uint32_t> expected;
    const char* error;  // empty: read
  };
  // The row with an offset reads from byte 2 + 2 = 4, past the 7, and its two shorts end exactly
  // at the view's 6 bytes. The signed rows hold only 1 and 2, so it is the type that is refused
  // and not a negative value. In the last row three shorts need 6 bytes of a view of 4.
  const Case cases[] = {
      {"byte indices", {Bytes{0, 1, 255}, 0, 3, 0, 0, kUByte, kScalar, 3, false}, {0, 1, 255}, ""},
      {"short indices after an offset", {Pad(2) + Pack<uint16_t>({7, 65535, 3}), 2, 6, 0, 2, kUShort, kScalar, 2, false},
       {65535, 3}, ""},
      // Past 2^24 a float would lose the last digits.
      {"int indices keep every digit", {Pack<uint32_t>({4294967295u, 16777217u}), 0, 8, 0, 0, kUInt, kScalar, 2, false},
       {4294967295u, 16777217u}, ""},
      {"joint numbers four to an element at a stride",
       {Bytes{1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8}, 0, 12, 8, 0, kUByte, kVec4, 2, false},
       {1, 2, 3, 4, 5, 6, 7, 8}, ""},
      {"floats are no indices", {Pack<float>({1, 2}), 0, 8, 0, 0, kFloat, kScalar, 2, false}, {},
       "has a component type that cannot be read here"},
      {"signed bytes are refused", {Pack<int8_t>({1, 2}), 0, 2, 0, 0, kByte, kScalar, 2, false}, {},
       "has a signed component type"},
      {"signed shorts are refused", {Pack<int16_t>({1, 2}), 0, 4, 0, 0, kShort, kScalar, 2, false}, {},
       "has a signed component type"},
      {"normalised integers are refused", {Bytes{1, 2}, 0, 2, 0, 0, kUByte, kScalar, 2, true}, {},
       "is normalized, not a list of numbers"},
      {"past the view like floats", {Pack<uint16_t>({1, 2}), 0, 4, 0, 0, kUShort, kScalar, 3, false}, {},
       "reaches past its buffer view"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const tinygltf::Model model = OneAccessor(row.layout);
    // Indices of 8, 16 and 32 bits all come back widened to this one type, and elements of several
    // components are laid out flat, one after the other.
    std::vector<uint32_t> values;
    std::string error;
    const bool read = ReadIndexAccessor(model, 0, Components(row.layout.type), &values, &error);
    EXPECT_EQ(read, row.error[0] == '\0');
    EXPECT_EQ(error, row.error);
    // What the vector holds after a refusal is left open; only the return value and the message
    // are checked then.
    if (read) {
      EXPECT_EQ(values, row.expected);
    }
  }
}

// A sparse accessor: the base elements (or zeros without a view) with some replaced, the
// replacements' indices and values each in a view of their own.
//
//   buffer: [ base 3 x VEC2 floats | indices u16 {2, 0} | values {7, 8} {9, 10} ]
TEST(GltfAccessor, SubstitutesSparseElements) {
  struct Case {
    const char* name;
    bool base;
    // Exactly two in each row: the views' offsets and the sparse count below are fixed for two
    // 16-bit indices.
    std::vector<uint16_t> indices;
    // Bytes into the indices' view. It is signed so that a row can ask for a place before the
    // view.
    int indexOffset;
    const char* error;  // empty: read
    std::vector<float> expected;
  };
  // In the first row index 2 takes the first value pair and index 0 the second: element 2 becomes
  // 7, 8, element 0 becomes 9, 10, and element 1 keeps 3, 4. So the indices need not ascend for
  // the pairs to find their places. Index 3 is refused because three elements end at 2, and an
  // index offset of 2 because 2 + 2 * 2 = 6 passes the view's 4 bytes.
  const Case cases[] = {
      {"over the base", true, {2, 0}, 0, "", {9, 10, 3, 4, 7, 8}},
      {"over zeros", false, {2, 0}, 0, "", {9, 10, 0, 0, 7, 8}},
      {"other elements", true, {2, 1}, 0, "", {1, 2, 9, 10, 7, 8}},
      {"an index one past the end", true, {3, 0}, 0, "has a sparse index past its end", {}},
      {"indices past their view", true, {2, 0}, 2, "reaches past its buffer view", {}},
      {"indices before their view", true, {2, 0}, -2, "has a negative sparse byteOffset", {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    tinygltf::Model model;
    tinygltf::Buffer buffer;
    buffer.data = Pack<float>({1, 2, 3, 4, 5, 6}) + Pack<uint16_t>(row.indices) +
                  Pack<float>({7, 8, 9, 10});
    model.buffers.push_back(buffer);
    // Follows from the buffer's parts: six floats are 24 bytes, two 16-bit indices 4 more, and the
    // four replacement floats fill 28 to 44. A change to one part moves the views after it.
    const size_t views[3][2] = {{0, 24}, {24, 4}, {28, 16}};  // offset, length
    for (const auto& span : views) {
      tinygltf::BufferView view;
      view.buffer = 0;
      view.byteOffset = span[0];
      view.byteLength = span[1];
      model.bufferViews.push_back(view);
    }
    tinygltf::Accessor accessor;
    // Without a view an ordinary accessor is refused as having no data; a sparse one starts from
    // zeros instead.
    accessor.bufferView = row.base ? 0 : -1;
    accessor.componentType = kFloat;
    accessor.type = kVec2;
    // The length of the whole result, three VEC2 or six floats; the sparse count below is just the
    // number of elements replaced.
    accessor.count = 3;
    accessor.sparse.isSparse = true;
    accessor.sparse.count = 2;
    accessor.sparse.indices.bufferView = 1;
    accessor.sparse.indices.byteOffset = row.indexOffset;
    accessor.sparse.indices.componentType = kUShort;
    accessor.sparse.values.bufferView = 2;
    accessor.sparse.values.byteOffset = 0;
    model.accessors.push_back(accessor);

    std::vector<float> values;
    std::string error;
    const bool read = ReadFloatAccessor(model, 0, 2, &values, &error);
    EXPECT_EQ(read, row.error[0] == '\0');
    EXPECT_EQ(error, row.error);
    if (read) {
      // Exact comparison works here because small whole numbers are stored as floats without
      // rounding and nothing is normalised.
      EXPECT_EQ(values, row.expected);
    }
  }
}
