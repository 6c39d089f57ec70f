// The split of a skinned mesh into parts against a direct reference: each joint's triangles
// picked in file order by the dominant-joint rule and welded as a mesh of their own; and the
// memory a skin of many joints takes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "import/DominantJoint.h"
#include "import/GltfAccessor.h"
#include "import/GltfFigure.h"
#include "import/GltfMatrix.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureDescription.h"
#include "support/FigureFiles.h"
#include "support/RunCommand.h"
#include "tools/lib/GltfArm.h"
#include "tools/lib/GltfFlatSkin.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Each node's distance from the root of its tree.
std::vector<int> NodeDepths(const tinygltf::Model& model) {
  std::vector<int> depth(model.nodes.size(), 0);
  for (size_t pass = 0; pass < model.nodes.size(); ++pass) {
    for (size_t i = 0; i < model.nodes.size(); ++i) {
      for (int child : model.nodes[i].children) depth[static_cast<size_t>(child)] = depth[i] + 1;
    }
  }
  return depth;
}

// The triangles of the model's one skinned triangle-list mesh, by the name of the part of the
// joint they follow ("node N" without a name), each corner in the figure's frame (the mesh rests in its bind pose).
std::map<std::string, std::vector<Vertex>> ReferenceSplit(const tinygltf::Model& model) {
  std::map<std::string, std::vector<Vertex>> split;
  const std::vector<int> nodeDepth = NodeDepths(model);
  for (const tinygltf::Node& node : model.nodes) {
    if (node.mesh < 0 || node.skin < 0) continue;
    const tinygltf::Skin& skin = model.skins[static_cast<size_t>(node.skin)];
    std::vector<int> depth;
    for (int joint : skin.joints) depth.push_back(nodeDepth[static_cast<size_t>(joint)]);
    const tinygltf::Primitive& primitive = model.meshes[static_cast<size_t>(node.mesh)].primitives[0];
    std::vector<float> positions, normals, weights;
    std::vector<uint32_t> indices, joints;
    std::string error;
    EXPECT_TRUE(ReadFloatAccessor(model, primitive.attributes.at("POSITION"), 3, &positions, &error));
    if (primitive.attributes.count("NORMAL")) {
      EXPECT_TRUE(ReadFloatAccessor(model, primitive.attributes.at("NORMAL"), 3, &normals, &error));
    }
    EXPECT_TRUE(ReadFloatAccessor(model, primitive.attributes.at("WEIGHTS_0"), 4, &weights, &error));
    EXPECT_TRUE(ReadIndexAccessor(model, primitive.attributes.at("JOINTS_0"), 4, &joints, &error));
    EXPECT_TRUE(ReadIndexAccessor(model, primitive.indices, 1, &indices, &error));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      std::vector<JointWeight> influences[3];
      Vertex v[3];
      for (int c = 0; c < 3; ++c) {
        const uint32_t k = indices[t + static_cast<size_t>(c)];
        for (size_t w = 0; w < 4; ++w) {
          if (weights[4 * k + w] > 0.0f) influences[c].push_back({joints[4 * k + w], weights[4 * k + w]});
        }
        v[c].position = ToFigure(positions[3 * k], positions[3 * k + 1], positions[3 * k + 2]);
        if (!normals.empty()) v[c].normal = TransformNormal(Identity(), &normals[3 * k], 1.0);
      }
      if (normals.empty()) {
        V3D n = Cross(v[1].position - v[0].position, v[2].position - v[0].position);
        const float length = Length(n);
        if (length > 0.0f && std::isfinite(length)) n = n / length;
        for (Vertex& corner : v) corner.normal = n;
      }
      const int joint = DominantJoint(influences, depth);
      EXPECT_GE(joint, 0);
      if (joint < 0) continue;
      const int target = skin.joints[static_cast<size_t>(joint)];
      const std::string& name = model.nodes[static_cast<size_t>(target)].name;
      std::vector<Vertex>& corners = split[name.empty() ? "node " + std::to_string(target) : name];
      corners.insert(corners.end(), v, v + 3);
    }
  }
  return split;
}

struct SplitCase {
  const char* name;
  tinygltf::Model model;
  std::string bytes;  // the file
};

SplitCase Built(const char* name, const GltfBuilder& builder) {
  return {name, builder.model, builder.Glb()};
}

// Debian's assimp-testmodels' SimpleSkin: two unnamed joints, buffers as data URIs.
SplitCase SimpleSkin() {
  SplitCase row{"SimpleSkin", {}, {}};
  const char* path = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
  std::ifstream file(path, std::ios::binary);
  row.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  tinygltf::TinyGLTF loader;
  std::string error, warning;
  EXPECT_TRUE(loader.LoadASCIIFromString(&row.model, &error, &warning, row.bytes.data(),
                                         static_cast<unsigned int>(row.bytes.size()), ""))
      << path << ": " << error << " (run scripts/bootstrap.sh --test)";
  return row;
}

// Every joint's part is, vertex for vertex and index for index, the mesh its own triangles
// make; joints without triangles have empty parts.
TEST(GltfSplit, EachPartIsTheMeshOfItsJointsTriangles) {
  const SplitCase cases[] = {Built("arm", BuildGltfArm()), Built("flat skin", BuildGltfFlatSkin(40)),
                             SimpleSkin()};
  for (const SplitCase& row : cases) {
    SCOPED_TRACE(row.name);
    const std::map<std::string, std::vector<Vertex>> reference = ReferenceSplit(row.model);
    ASSERT_FALSE(reference.empty());
    ProgressLogDialog log;
    FigureDescription description;
    ReadGltfFigureFromMemory(reinterpret_cast<const unsigned char*>(row.bytes.data()),
                             row.bytes.size(), "", &description, &log);
    size_t parts = 0;
    for (const NodeDescription& node : description.nodes) {
      const PartDescription& part = node.parts.front();
      SCOPED_TRACE(part.name);
      auto found = reference.find(part.name);
      if (found == reference.end()) {
        EXPECT_EQ(part.mesh->triangleCount, 0u);
        continue;
      }
      ++parts;
      DynamicMesh expected;
      expected.BeginCreate();
      const std::vector<Vertex>& corners = found->second;
      for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        expected.AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
      }
      expected.EndCreate();
      ASSERT_EQ(part.mesh->vertexCount, expected.vertexCount);
      ASSERT_EQ(part.mesh->triangleCount, expected.triangleCount);
      EXPECT_EQ(std::memcmp(part.mesh->vertices, expected.vertices, sizeof(Vertex) * expected.vertexCount), 0);
      EXPECT_EQ(std::memcmp(part.mesh->indices, expected.indices, 12 * size_t{expected.triangleCount}), 0);
    }
    EXPECT_EQ(parts, reference.size());
  }
}

#ifdef KARVEL_SANITIZER_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Peak resident memory of the largest child process run so far, in kB.
long ChildrenPeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// A skin of 1,250 joints, one box each, is a 0.7 MB file: opening it must take memory in
// proportion to it, not a large block per joint left unused by the allocator (which once took
// 650 MB). Whether the blocks were reused hung on the lengths of the lines logged before, so
// the file is opened under names of several lengths.
TEST(GltfSplit, ManyJointsTakeMemoryInProportionToTheMesh) {
  TempFolder folder;
  const std::string bytes = BuildGltfFlatSkin(1250).Glb();
  for (std::string name = "f"; name.size() <= 8; name += "f") {
    SCOPED_TRACE(name);
    const std::string path = folder.Write(name + ".glb", bytes);
    std::string out;
    const int status = RunCommand("env -u DISPLAY -u SDL_VIDEODRIVER '" +
                                      std::string(KARVEL_BINARY) + "' --info '" + path + "' 2>&1",
                                  &out);
    ASSERT_EQ(status, 0) << out.substr(0, 2000);
    EXPECT_NE(out.find("model joint 1249 pivot"), std::string::npos) << out.substr(0, 2000);
  }
  // A sanitized binary holds freed memory back on purpose (its quarantine), a few hundred MB.
  if (!kSanitized) {
    EXPECT_LT(ChildrenPeakKilobytes(), 200 * 1024);
  }
}
}  // namespace
