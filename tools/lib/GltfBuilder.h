// Builds small glTF files through the glTF library: one buffer, one buffer view per
// accessor, nodes and meshes added by hand. The arm generator and the importer's tests use it.
#pragma once

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GltfBuilder {
 public:
  GltfBuilder();

  // Accessors over data appended to the buffer; each returns the accessor's number.
  // type is TINYGLTF_TYPE_SCALAR, _VEC3, _VEC4 or _MAT4; POSITION accessors get min and max.
  int AddFloats(const std::vector<float>& values, int type, bool withBounds = false);
  int AddIndices(const std::vector<uint32_t>& indices);
  // JOINTS_n data: four joint numbers per vertex as unsigned shorts.
  int AddJoints(const std::vector<uint16_t>& joints);

  // A node; returns its number. Children are added with AddChild.
  int AddNode(const std::string& name, std::array<double, 3> translation = {0, 0, 0});
  void AddChild(int parent, int child);
  // A mesh of one triangle-list primitive with these attributes; returns the mesh number.
  int AddMesh(const std::string& name, const std::map<std::string, int>& attributes,
              int indices);
  // A skin over joints with inverse bind matrices (16 floats per joint); returns its number.
  int AddSkin(const std::vector<int>& joints, const std::vector<float>& inverseBindMatrices);
  // The scene's root nodes, in order.
  void SetRoots(const std::vector<int>& roots);

  // The file's bytes: binary (.glb, the buffer in its BIN chunk) or JSON (.gltf, the buffer
  // as a data URI).
  std::string Glb() const;
  std::string Gltf() const;

  tinygltf::Model model;

 private:
  int AddAccessor(const void* data, size_t bytes, size_t count, int componentType, int type);
  std::string Write(bool binary) const;
};
