// Compressed glTF characters: the rigged arm compressed with Draco and with meshopt opens with
// the parts of the plain arm; broken compressed data gives a line naming it, never a crash;
// and the refusal of a build without a decoder names the extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "import/GltfCompressedJson.h"
#include "import/GltfCompression.h"
#include "import/GltfFigure.h"
#include "import/JsonNesting.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureDescription.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LogCollector.h"
#include "support/RunCommand.h"
#include "tools/lib/GltfArm.h"
#include "tools/lib/GltfBuilder.h"
#ifdef KARVEL_HAVE_DRACO
#include "tools/lib/GltfDracoEncoder.h"
#endif

namespace {
const std::string kArmPath = std::string(KARVEL_SOURCE_DIR) + "/assets/arm/arm.glb";
const std::string kMeshoptArmPath =
    std::string(KARVEL_SOURCE_DIR) + "/tests/import/compressed/arm_meshopt.glb";
// Draco keeps the arm's positions to 14 bits over its 0.6 m: a step of about 4e-5.
constexpr float kQuantisationError = 1e-4f;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A figure read from a file's bytes, with its log.
struct Read {
  FigureDescription description;
  LogCollector log;
  explicit Read(const std::string& bytes) {
    ReadGltfFigureFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "",
                             &description, &log);
  }
  bool ErrorLogged() const {
    for (const std::string& line : log.Lines()) {
      if (line.compare(0, 5, "Error") == 0) return true;
    }
    return false;
  }
  std::string Log() const {
    std::string text;
    for (const std::string& line : log.Lines()) text += line + "\n";
    return text;
  }
};

// The distance from p to the nearest vertex of mesh.
float Nearest(const DynamicMesh* mesh, V3D p) {
  float best = INFINITY;
  for (uint32_t i = 0; i < mesh->vertexCount; ++i) {
    best = std::fmin(best, Length(mesh->vertices[i].position - p));
  }
  return best;
}

// Every part of actual is the part of expected at its place: same name, pivot, vertex and
// triangle counts, and every vertex within tolerance of one of the other's (the compressors
// may reorder vertices).
void ExpectSameParts(const FigureDescription& actual, const FigureDescription& expected,
                     float tolerance) {
  ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
  for (size_t n = 0; n < expected.nodes.size(); ++n) {
    const PartDescription& a = actual.nodes[n].parts.front();
    const PartDescription& e = expected.nodes[n].parts.front();
    SCOPED_TRACE(e.name);
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(actual.nodes[n].parent, expected.nodes[n].parent);
    EXPECT_LT(Length(actual.nodes[n].pivot - expected.nodes[n].pivot), tolerance);
    ASSERT_EQ(a.mesh->vertexCount, e.mesh->vertexCount);
    EXPECT_EQ(a.mesh->triangleCount, e.mesh->triangleCount);
    float worst = 0.0f;
    for (uint32_t i = 0; i < a.mesh->vertexCount; ++i) {
      worst = std::fmax(worst, Nearest(e.mesh, a.mesh->vertices[i].position));
      worst = std::fmax(worst, Nearest(a.mesh, e.mesh->vertices[i].position));
    }
    EXPECT_LT(worst, tolerance);
  }
}

#ifdef KARVEL_HAVE_DRACO
GltfBuilder DracoArm() {
  GltfBuilder arm = BuildGltfArm();
  std::string error;
  EXPECT_TRUE(CompressWithDraco(&arm.model, 14, &error)) << error;
  return arm;
}
#endif

// The arm compressed by gltfpack into folder, when gltfpack is installed; else empty.
[[maybe_unused]] std::string FreshMeshoptArm(TempFolder& folder) {
  std::string output;
  const std::string path = folder.Track("fresh_meshopt.glb");
  if (RunCommand("command -v gltfpack >/dev/null", &output) != 0) return std::string();
  EXPECT_EQ(
      RunCommand("gltfpack -cc -noq -kn -i '" + kArmPath + "' -o '" + path + "' 2>&1", &output), 0)
      << output;
  return ReadFile(path);
}

TEST(GltfCompression, CompressedArmsOpenWithThePlainArmsParts) {
  const Read plain(ReadFile(kArmPath));
  ASSERT_FALSE(plain.ErrorLogged()) << plain.Log();
  ASSERT_EQ(plain.description.nodes.size(), 3u);
  struct Row {
    const char* name;
    std::string bytes;
    float tolerance;
  };
  std::vector<Row> rows;
  TempFolder folder;
#ifdef KARVEL_HAVE_MESHOPT
  rows.push_back({"meshopt, committed", ReadFile(kMeshoptArmPath), kTestTolerance});
  const std::string fresh = FreshMeshoptArm(folder);
  if (!fresh.empty()) rows.push_back({"meshopt, made now by gltfpack", fresh, kTestTolerance});
#endif
#ifdef KARVEL_HAVE_DRACO
  rows.push_back({"Draco .glb", DracoArm().Glb(), kQuantisationError});
  rows.push_back({"Draco .gltf", DracoArm().Gltf(), kQuantisationError});
#endif
  if (rows.empty()) GTEST_SKIP() << "this build decodes neither compression";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_FALSE(row.bytes.empty());
    const Read compressed(row.bytes);
    EXPECT_FALSE(compressed.ErrorLogged()) << compressed.Log();
    ExpectSameParts(compressed.description, plain.description, row.tolerance);
  }
}

#ifdef KARVEL_HAVE_MESHOPT
// gltfpack's default output quantises too: positions to 14-bit integers placed by a node of
// its own, normals to 8-bit octahedral pairs (the meshopt filter). The arm without its skin
// (gltfpack folds the quantisation of a skinned mesh into its inverse bind matrices) keeps
// its vertices, each within the quantisation of one of the plain arm's.
TEST(GltfCompression, QuantisedMeshoptArmKeepsItsVerticesAndNormals) {
  TempFolder folder;
  std::string output;
  if (RunCommand("command -v gltfpack >/dev/null", &output) != 0) GTEST_SKIP() << "no gltfpack";
  GltfBuilder rigid = BuildGltfArm();
  rigid.model.skins.clear();
  for (tinygltf::Node& node : rigid.model.nodes) node.skin = -1;
  rigid.model.meshes[0].primitives[0].attributes.erase("JOINTS_0");
  rigid.model.meshes[0].primitives[0].attributes.erase("WEIGHTS_0");
  const std::string plainPath = folder.Write("rigid.glb", rigid.Glb());
  const std::string packedPath = folder.Track("rigid_packed.glb");
  ASSERT_EQ(RunCommand("gltfpack -cc -i '" + plainPath + "' -o '" + packedPath + "' 2>&1", &output),
            0)
      << output;
  const std::string packed = ReadFile(packedPath);
  ASSERT_NE(packed.find("OCTAHEDRAL"), std::string::npos);
  const Read plain(rigid.Glb()), read(packed);
  EXPECT_FALSE(read.ErrorLogged()) << read.Log();
  const DynamicMesh* expected = nullptr;
  const DynamicMesh* actual = nullptr;
  for (const NodeDescription& node : plain.description.nodes) {
    if (node.parts.front().mesh->vertexCount > 0) expected = node.parts.front().mesh;
  }
  for (const NodeDescription& node : read.description.nodes) {
    if (node.parts.front().mesh->vertexCount > 0) actual = node.parts.front().mesh;
  }
  ASSERT_NE(expected, nullptr);
  ASSERT_NE(actual, nullptr);
  ASSERT_EQ(actual->vertexCount, expected->vertexCount);
  EXPECT_EQ(actual->triangleCount, expected->triangleCount);
  // 14 bits over the arm's 0.6 m, 8 bits over a normal's -1..1.
  constexpr float kPositionStep = 1e-4f, kNormalStep = 0.03f;
  for (uint32_t i = 0; i < actual->vertexCount; ++i) {
    const Vertex& v = actual->vertices[i];
    bool matched = false;
    for (uint32_t j = 0; j < expected->vertexCount && !matched; ++j) {
      const Vertex& w = expected->vertices[j];
      matched = Length(v.position - w.position) < kPositionStep &&
                Length(v.normal - w.normal) < kNormalStep;
    }
    EXPECT_TRUE(matched) << "vertex " << i;
  }
}
#endif

// The file's JSON as an object, changed by edit, written back in the same form.
[[maybe_unused]] std::string EditJson(const std::string& bytes, void (*edit)(nlohmann::json&)) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const char* text = bytes.data();
  size_t length = bytes.size();
  const bool binary = GlbJsonChunk(data, bytes.size(), &text, &length);
  nlohmann::json root = nlohmann::json::parse(text, text + length);
  edit(root);
  return binary ? ReplaceGlbJson(data, bytes.size(), root.dump()) : root.dump();
}

// The file's bytes with the first count compressed bytes of meshopt buffer view `view` (in
// the binary chunk) each XORed with 0x5A.
[[maybe_unused]] std::string Scramble(std::string bytes, int view, size_t count) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const char* text = nullptr;
  size_t length = 0;
  EXPECT_TRUE(GlbJsonChunk(data, bytes.size(), &text, &length));
  const nlohmann::json root = nlohmann::json::parse(text, text + length);
  const size_t offset =
      root["bufferViews"][view]["extensions"]["EXT_meshopt_compression"]["byteOffset"];
  const size_t start = 20 + length + 8 + offset;
  for (size_t i = start; i < start + count && i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  }
  return bytes;
}

struct BrokenRow {
  const char* name;
  std::string bytes;
  const char* line;  // a line of the log, in full
};

[[maybe_unused]] void ExpectLines(const std::vector<BrokenRow>& rows) {
  for (const BrokenRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Read read(row.bytes);
    const std::vector<std::string>& lines = read.log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.line), lines.end()) << read.Log();
  }
}

#ifdef KARVEL_HAVE_MESHOPT
// The arm's buffer views as gltfpack wrote them: 0 JOINTS_0, 1 NORMAL, 2 POSITION, 3 WEIGHTS_0,
// 4 the indices (TRIANGLES), 5 the inverse bind matrices; each decoded from buffer 0 into the
// fallback buffer 1.
TEST(GltfCompression, BrokenMeshoptDataGivesALineNamingTheView) {
  const std::string arm = ReadFile(kMeshoptArmPath);
  const std::vector<BrokenRow> rows = {
      {"compressed bytes cut short",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][2]["extensions"]["EXT_meshopt_compression"]["byteLength"] = 100;
                }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, holds data that does "
       "not decode (cut short or corrupt)!"},
      {"corrupt header", Scramble(arm, 2, 1),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, holds data that does "
       "not decode (cut short or corrupt)!"},
      {"corrupt indices", Scramble(arm, 4, 317),
       "Error: glTF buffer view 4, compressed with EXT_meshopt_compression, holds data that does "
       "not decode (cut short or corrupt)!"},
      {"source past its buffer",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][0]["extensions"]["EXT_meshopt_compression"]["byteOffset"] = 3200;
                }),
       "Error: glTF buffer view 0, compressed with EXT_meshopt_compression, reaches past its "
       "buffer!"},
      {"a billion vertices",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][2]["extensions"]["EXT_meshopt_compression"]["count"] =
                      1000000000;
                }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, claims more data "
       "than it can hold!"},
      {"stride not a multiple of 4",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][2]["extensions"]["EXT_meshopt_compression"]["byteStride"] = 6;
                }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, has a byteStride of 6 "
       "for ATTRIBUTES (4 to 256, a multiple of 4)!"},
      {"unknown mode",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][4]["extensions"]["EXT_meshopt_compression"]["mode"] = "QUADS";
                }),
       "Error: glTF buffer view 4, compressed with EXT_meshopt_compression, has the unknown mode "
       "\"QUADS\"!"},
      {"filter that does not fit",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][2]["extensions"]["EXT_meshopt_compression"]["filter"] =
                      "QUATERNION";
                }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, has the filter "
       "\"QUATERNION\", which does not fit its mode and byteStride!"},
      {"more than its view holds",
       EditJson(arm, [](nlohmann::json& j) { j["bufferViews"][2]["byteLength"] = 100; }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, decodes to more "
       "bytes than the buffer view's byteLength!"},
      {"past its fallback buffer",
       EditJson(arm, [](nlohmann::json& j) { j["buffers"][1]["byteLength"] = 1000; }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, lies past the end of "
       "its buffer!"},
      {"no count",
       EditJson(arm,
                [](nlohmann::json& j) {
                  j["bufferViews"][2]["extensions"]["EXT_meshopt_compression"].erase("count");
                }),
       "Error: glTF buffer view 2, compressed with EXT_meshopt_compression, lacks its buffer, "
       "byteLength, byteStride, count or mode!"},
  };
  ExpectLines(rows);
  // The positions lost, the mesh is skipped with a line of its own.
  const Read read(rows[0].bytes);
  EXPECT_NE(read.Log().find("Error: primitive 0 of glTF mesh \"\" has a POSITION that refers to "
                            "a missing buffer, skipped!"),
            std::string::npos)
      << read.Log();
}
#endif

#ifdef KARVEL_HAVE_DRACO
// The Draco arm has one buffer view, the last, holding its one primitive.
TEST(GltfCompression, BrokenDracoDataGivesALineNamingThePrimitive) {
  const std::string prefix =
      "Error: primitive 0 of glTF mesh \"arm\" is compressed with "
      "KHR_draco_mesh_compression and ";
  struct Edit {
    const char* name;
    void (*edit)(tinygltf::Model&);
    std::string line;
  };
  const Edit edits[] = {
      {"cut short", [](tinygltf::Model& m) { m.bufferViews.back().byteLength /= 2; },
       prefix + "holds data that does not decode: Failed to decode point attributes., skipped!"},
      {"not Draco data", [](tinygltf::Model& m) { m.bufferViews.back().byteOffset = 0; },
       prefix + "holds data that does not decode: Not a Draco file., skipped!"},
      {"missing buffer view",
       [](tinygltf::Model& m) {
         m.meshes[0].primitives[0].extensions["KHR_draco_mesh_compression"] =
             tinygltf::Value(tinygltf::Value::Object{
                 {"bufferView", tinygltf::Value(99)},
                 {"attributes",
                  tinygltf::Value(tinygltf::Value::Object{{"POSITION", tinygltf::Value(0)}})}});
       },
       prefix + "names buffer view 99, which does not exist, skipped!"},
      {"attribute it does not hold",
       [](tinygltf::Model& m) {
         tinygltf::Value::Object e = m.meshes[0]
                                         .primitives[0]
                                         .extensions["KHR_draco_mesh_compression"]
                                         .Get<tinygltf::Value::Object>();
         e["attributes"] =
             tinygltf::Value(tinygltf::Value::Object{{"POSITION", tinygltf::Value(42)}});
         m.meshes[0].primitives[0].extensions["KHR_draco_mesh_compression"] = tinygltf::Value(e);
       },
       prefix + "names a Draco attribute for POSITION that its data does not hold, skipped!"},
      {"accessor of another shape",
       [](tinygltf::Model& m) {
         m.accessors[static_cast<size_t>(m.meshes[0].primitives[0].attributes["POSITION"])].type =
             TINYGLTF_TYPE_VEC2;
       },
       prefix + "has a Draco attribute for POSITION that does not fit its accessor, skipped!"},
  };
  std::vector<BrokenRow> rows;
  for (const Edit& edit : edits) {
    GltfBuilder arm = DracoArm();
    edit.edit(arm.model);
    rows.push_back({edit.name, arm.Glb(), edit.line.c_str()});
  }
  ExpectLines(rows);
}
#endif

// An uncompressed file goes to the glTF library as it is.
TEST(GltfCompression, PlainFilesAreNotRewritten) {
  const std::string gltf = BuildGltfArm().Gltf();
  std::string out;
  CompressedLayout layout;
  EXPECT_FALSE(RewriteCompressedJson(gltf.data(), gltf.size(), &out, &layout));
  EXPECT_TRUE(out.empty());
}

// What a build without the library says, for either compression.
TEST(GltfCompression, RefusalNamesTheFileAndTheExtension) {
  struct Row {
    const char* file;
    const char* extension;
    const char* text;
  };
  const Row rows[] = {
      {"arm.glb", "KHR_draco_mesh_compression",
       "\"arm.glb\": the glTF file uses the extension KHR_draco_mesh_compression, which this "
       "build of Karvel does not read"},
      {"sub/packed.gltf", "EXT_meshopt_compression",
       "\"sub/packed.gltf\": the glTF file uses the extension EXT_meshopt_compression, which "
       "this build of Karvel does not read"},
      {"", "EXT_meshopt_compression",
       "the glTF file uses the extension EXT_meshopt_compression, which this build of Karvel "
       "does not read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(UnreadCompressionText(row.file, row.extension), row.text);
  }
  EXPECT_TRUE(IsCompressionExtension("KHR_draco_mesh_compression"));
  EXPECT_TRUE(IsCompressionExtension("EXT_meshopt_compression"));
  EXPECT_FALSE(IsCompressionExtension("KHR_mesh_quantization"));
  EXPECT_FALSE(CompressionDecoded("EXT_from_the_future"));
}
}  // namespace

#ifdef KARVEL_HAVE_DRACO
// Debian's assimp-testmodels ship a Draco engine beside its plain binary form: the same parts
// at the same pivots. (Their counts differ: the plain one holds 11,160 triangles without area
// that Draco's encoder left out, and its vertices weld a little differently.)
TEST(GltfCompression, DebiansDracoEngineHasThePartsOfItsPlainTwin) {
  const std::string samples = "/usr/share/assimp/models/glTF2/";
  const std::string plainBytes =
      ReadFile(samples + "2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
  ASSERT_FALSE(plainBytes.empty()) << "run scripts/bootstrap.sh --test";
  const Read plain(plainBytes);
  FigureDescription draco;
  LogCollector log;
  ReadGltfFigure((samples + "draco/2CylinderEngine.gltf").c_str(), &draco, &log);
  ASSERT_EQ(draco.nodes.size(), plain.description.nodes.size());
  ASSERT_GT(draco.nodes.size(), 60u);
  for (size_t n = 0; n < draco.nodes.size(); ++n) {
    SCOPED_TRACE(plain.description.nodes[n].parts.front().name);
    EXPECT_EQ(draco.nodes[n].parts.front().name, plain.description.nodes[n].parts.front().name);
    EXPECT_EQ(draco.nodes[n].parent, plain.description.nodes[n].parent);
    EXPECT_LT(Length(draco.nodes[n].pivot - plain.description.nodes[n].pivot), 1e-3f);
    EXPECT_EQ(draco.nodes[n].parts.front().mesh->triangleCount > 0,
              plain.description.nodes[n].parts.front().mesh->triangleCount > 0);
  }
}
#endif
