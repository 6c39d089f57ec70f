// The binary chunk of a .glb file must fit the file's length, chunk header included; the glTF
// library alone would read up to 8 bytes past the end (found by fuzzing a cut meshopt file).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "import/GlbBinChunk.h"
#include "import/GlbBytes.h"
#include "import/GltfFigure.h"
#include "model/FigureDescription.h"
#include "support/LogCollector.h"
#include "tools/lib/GltfArm.h"
#include "tools/lib/GltfBuilder.h"

namespace {
void PutWord(std::string* bytes, size_t at, uint32_t word) {
  for (int k = 0; k < 4; ++k) (*bytes)[at + k] = static_cast<char>((word >> (8 * k)) & 0xFF);
}

// A .glb of a JSON chunk and a binary chunk of `held` bytes that claims `claimed`; the
// header's file length is the real one.
std::string GlbWithBin(uint32_t claimed, size_t held) {
  std::string bytes = GlbBytes("{\"asset\": {\"version\": \"2.0\"}}");
  bytes += std::string(4, '\0') + "BIN" + std::string(1, '\0') + std::string(held, '\0');
  PutWord(&bytes, bytes.size() - held - 8, claimed);
  PutWord(&bytes, 8, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

bool Check(const std::string& bytes, std::string* error) {
  return CheckGlbBinChunk(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          error);
}

TEST(GlbBinChunk, AChunkMustFitTheFileWithItsHeader) {
  struct Row {
    const char* name;
    std::string bytes;
    bool passes;
    const char* error;
  };
  std::string longer = GlbWithBin(16, 16);
  PutWord(&longer, 8, static_cast<uint32_t>(longer.size() + 4));
  const Row rows[] = {
      {"chunk as long as it claims", GlbWithBin(16, 16), true, ""},
      {"no binary chunk", GlbBytes("{\"asset\": {\"version\": \"2.0\"}}"), true, ""},
      {"header claims more than the file (the library refuses it)", longer, true, ""},
      {"not a .glb", "{\"asset\": {}}", true, ""},
      {"chunk claims 8 bytes more", GlbWithBin(24, 16), false,
       "its binary chunk claims 24 bytes, of which the file holds 16"},
      {"chunk claims 4 bytes more", GlbWithBin(20, 16), false,
       "its binary chunk claims 20 bytes, of which the file holds 16"},
      {"chunk claims 4 GiB", GlbWithBin(0xFFFFFFFCu, 16), false,
       "its binary chunk claims 4294967292 bytes, of which the file holds 16"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    EXPECT_EQ(Check(row.bytes, &error), row.passes);
    EXPECT_EQ(error, row.error);
  }
}

// The arm with its last 8 bytes cut and the header's length made to match: its binary chunk
// now claims 8 bytes more than the file holds. And the committed meshopt arm cut the same way,
// its header left as it was.
TEST(GlbBinChunk, ACutFileIsRefusedWithALine) {
  std::string arm = BuildGltfArm().Glb();
  arm.resize(arm.size() - 8);
  PutWord(&arm, 8, static_cast<uint32_t>(arm.size()));
  std::ifstream file(std::string(KARVEL_SOURCE_DIR) + "/tests/import/compressed/arm_meshopt.glb",
                     std::ios::binary);
  std::string meshopt((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(meshopt.size(), 8u);
  meshopt.resize(meshopt.size() - 8);
  struct Row {
    const char* name;
    std::string bytes;
    const char* line;  // the start of the log's error line
  };
  const Row rows[] = {
      {"arm", arm, "Error: glTF file not read: its binary chunk claims "},
      {"meshopt arm", meshopt, "Error: glTF file not read: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FigureDescription description;
    LogCollector log;
    ReadGltfFigureFromMemory(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                             row.bytes.size(), "", &description, &log);
    bool found = false;
    for (const std::string& line : log.Lines()) found = found || line.rfind(row.line, 0) == 0;
    EXPECT_TRUE(found);
    EXPECT_TRUE(description.nodes.empty());
  }
}
}  // namespace
