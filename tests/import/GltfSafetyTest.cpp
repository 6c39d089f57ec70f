// Hostile glTF files through the real binary: nesting that would exhaust the parser's stack,
// buffers outside the file's folder or that are no regular files, offsets the library would
// read as 0, and compressed files. Each gives its line and a non-zero exit, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "import/GlbBytes.h"
#include "support/FigureFiles.h"
#include "support/RunCommand.h"

namespace {
// Three corners of a triangle, 36 bytes of floats.
std::string TriangleBuffer() {
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  return std::string(reinterpret_cast<const char*>(corners), sizeof corners);
}

// A one-triangle glTF file whose buffer is the file at uri (byteLength bytes; the triangle
// is its first 36), read at the POSITION accessor's offset; top is more top-level members.
std::string TriangleGltf(const std::string& uri, size_t byteLength, const char* offset = "0",
                         const std::string& top = "") {
  return "{" + top + "\"asset\": {\"version\": \"2.0\"}, \"buffers\": [{\"uri\": \"" + uri +
         "\", \"byteLength\": " + std::to_string(byteLength) +
         "}], \"bufferViews\": [{\"buffer\": 0, \"byteLength\": 36}], \"accessors\": "
         "[{\"bufferView\": 0, \"byteOffset\": " + offset +
         ", \"componentType\": 5126, \"count\": 3, \"type\": \"VEC3\", \"min\": [0, 0, 0], "
         "\"max\": [1, 1, 0]}], \"meshes\": [{\"primitives\": [{\"attributes\": {\"POSITION\": "
         "0}}]}], \"nodes\": [{\"mesh\": 0, \"name\": \"tri\"}], \"scenes\": [{\"nodes\": [0]}], "
         "\"scene\": 0}";
}

// A top-level member nesting arrays levels deep (the file's object adds one level).
std::string Nested(int levels) {
  return "\"extras\": " + std::string(static_cast<size_t>(levels), '[') +
         std::string(static_cast<size_t>(levels), ']') + ", ";
}

struct Outcome {
  std::string out;
  int status = -1;
};

Outcome RunKarvel(const std::string& folder, const std::string& mode, const std::string& file) {
  Outcome run;
  run.status = RunCommand("cd '" + folder + "' && env -u DISPLAY -u SDL_VIDEODRIVER '" +
                              std::string(KARVEL_BINARY) + "' " + mode + " '" + file + "' 2>&1",
                          &run.out);
  return run;
}

// folder/outside.bin and folder/cwd.bin lie outside folder/sub, where the glTF files are.
class GltfSafety : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path.empty());
    sub = root.path + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((sub + "/bin").c_str(), 0700), 0);
    outside = root.Write("outside.bin", TriangleBuffer());
    root.Write("cwd.bin", TriangleBuffer());
    Keep(sub + "/bin/tri.bin", TriangleBuffer());
    Keep(sub + "/tri.bin", TriangleBuffer());
    ASSERT_EQ(symlink(outside.c_str(), (sub + "/link.bin").c_str()), 0);
    made.push_back(sub + "/link.bin");
    ASSERT_EQ(mkfifo((sub + "/pipe.bin").c_str(), 0600), 0);
    made.push_back(sub + "/pipe.bin");
  }
  void TearDown() override {
    for (const std::string& file : made) std::remove(file.c_str());
    rmdir((sub + "/bin").c_str());
    rmdir(sub.c_str());
  }
  std::string Keep(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    made.push_back(path);
    return path;
  }

  TempFolder root;
  std::string sub, outside;
  std::vector<std::string> made;
};

TEST_F(GltfSafety, HostileFilesGiveTheirLineAndExit1) {
  const std::string deepGltf = TriangleGltf("tri.bin", 36, "0", Nested(20000));
  const std::string deepGlb =
      GlbBytes("{\"asset\": {\"version\": \"2.0\"}, " + Nested(20000) + "\"scene\": 0}");
  // A compressed mesh's indices have no buffer view (which the library alone refuses), and
  // its "Draco data" is the triangle's plain floats.
  std::string draco = TriangleGltf("tri.bin", 36, "0",
                                   "\"extensionsUsed\": [\"KHR_draco_mesh_compression\"], "
                                   "\"extensionsRequired\": [\"KHR_draco_mesh_compression\"], ");
  draco.replace(draco.find("\"max\": [1, 1, 0]}]"), 18,
                "\"max\": [1, 1, 0]}, {\"componentType\": 5123, \"count\": 3, \"type\": \"SCALAR\"}]");
  draco.replace(draco.find("{\"POSITION\": 0}"), 15,
                "{\"POSITION\": 0}, \"indices\": 1, \"extensions\": {\"KHR_draco_mesh_compression\": "
                "{\"bufferView\": 0, \"attributes\": {\"POSITION\": 0}}}");
  // The "compressed" view holds the plain floats too.
  std::string meshopt =
      TriangleGltf("tri.bin", 36, "0",
                   "\"extensionsUsed\": [\"EXT_meshopt_compression\"], \"extensionsRequired\": "
                   "[\"EXT_meshopt_compression\"], ");
  meshopt.replace(meshopt.find("\"buffer\": 0, \"byteLength\": 36}]"), 31,
                  "\"buffer\": 0, \"byteLength\": 36, \"extensions\": {\"EXT_meshopt_compression\": {\"buffer\": 0, "
                  "\"byteLength\": 36, \"byteStride\": 12, \"count\": 3, \"mode\": \"ATTRIBUTES\"}}}]");
  struct Row {
    const char* name;
    std::string file;  // written to sub
    std::string bytes;
    const char* mode;
    const char* line;
  };
  const Row rows[] = {
      {"deep .gltf", "deep.gltf", deepGltf, "--info",
       "Error: glTF file not read: its JSON nests 20001 levels deep, deeper than the limit of 128\n"},
      {"deep .gltf checked", "deep.gltf", deepGltf, "--check",
       "Error: glTF file not read: its JSON nests 20001 levels deep, deeper than the limit of 128\n"},
      {"deep .glb", "deep.glb", deepGlb, "--info",
       "Error: glTF file not read: its JSON nests 20001 levels deep, deeper than the limit of 128\n"},
      {"one level past the limit", "past.gltf", TriangleGltf("tri.bin", 36, "0", Nested(128)),
       "--info", "its JSON nests 129 levels deep, deeper than the limit of 128\n"},
      {"escape by ..", "up.gltf", TriangleGltf("../outside.bin", 36), "--info",
       "Error: glTF file not read: the buffer \"../outside.bin\" lies outside the glTF file's "
       "folder\n"},
      {"escape by many ..", "passwd.gltf",
       TriangleGltf("bin/../../../../../../../../../.." + outside, 36), "--info",
       "lies outside the glTF file's folder\n"},
      {"absolute path", "absolute.gltf", TriangleGltf(outside, 36), "--info",
       "lies outside the glTF file's folder\n"},
      {"link to outside", "link.gltf", TriangleGltf("link.bin", 36), "--info",
       "Error: glTF file not read: the buffer \"link.bin\" lies outside the glTF file's folder\n"},
      {"device", "device.gltf", TriangleGltf("/dev/zero", 36), "--info",
       "Error: glTF file not read: the buffer \"/dev/zero\" is a device, not a regular file\n"},
      {"pipe", "pipe.gltf", TriangleGltf("pipe.bin", 36), "--info",
       "Error: glTF file not read: the buffer \"pipe.bin\" is a pipe, not a regular file\n"},
      // The working folder holds cwd.bin, the glTF file's folder does not.
      {"only in the working folder", "cwd.gltf", TriangleGltf("cwd.bin", 36), "--info",
       "Error: glTF file not read: File not found : cwd.bin\n"},
      {"negative accessor offset", "negative.gltf", TriangleGltf("tri.bin", 36, "-12"), "--info",
       "Error: glTF file not read: accessor 0 has a negative byteOffset, -12\n"},
#ifdef KARVEL_HAVE_DRACO
      {"draco", "draco.gltf", draco, "--info",
       "Open file sub/draco.gltf\n"
       "Error: primitive 0 of glTF mesh \"\" is compressed with KHR_draco_mesh_compression and "
       "holds data that does not decode: Not a Draco file., skipped!\n"},
#else
      {"draco", "draco.gltf", draco, "--info",
       "Open file sub/draco.gltf\n"
       "Error: \"sub/draco.gltf\": the glTF file uses the extension KHR_draco_mesh_compression, "
       "which this build of Karvel does not read!\n"
       "Setup hierarchy...\n"},
#endif
#ifdef KARVEL_HAVE_MESHOPT
      {"meshopt", "meshopt.gltf", meshopt, "--info",
       "Open file sub/meshopt.gltf\n"
       "Error: glTF buffer view 0, compressed with EXT_meshopt_compression, holds data that does "
       "not decode (cut short or corrupt)!\n"},
#else
      {"meshopt", "meshopt.gltf", meshopt, "--info",
       "Open file sub/meshopt.gltf\n"
       "Error: \"sub/meshopt.gltf\": the glTF file uses the extension EXT_meshopt_compression, "
       "which this build of Karvel does not read!\n"
       "Setup hierarchy...\n"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Keep(sub + "/" + row.file, row.bytes);
    const Outcome run = RunKarvel(root.path, row.mode, "sub/" + row.file);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(row.line), std::string::npos) << run.out;
  }
}

// Buffers in the glTF file's folder or below it are read, however the path gets there; and
// nesting up to the limit is read.
TEST_F(GltfSafety, BuffersInsideTheFolderAreRead) {
  const std::string rows[] = {"tri.bin", "./tri.bin", "bin/tri.bin", "bin/../tri.bin",
                              "bin/./../bin/tri.bin"};
  for (const std::string& uri : rows) {
    SCOPED_TRACE(uri);
    const std::string path = Keep(sub + "/inside.gltf", TriangleGltf(uri, 36, "0", Nested(127)));
    const Outcome run = RunKarvel(root.path, "--info", path);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("model tri pivot 0 0 0 direction 0 0 0 length 0 vertices 3 "
                           "triangles 1 collision yes\n"),
              std::string::npos)
        << run.out;
  }
}
}  // namespace
