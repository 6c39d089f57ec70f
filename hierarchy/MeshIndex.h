// Meshes by name for the figure loader: a hash of the ASCII lower-case names over a mesh list
// that grows while the figure file is read, so that finding the mesh of each part costs the
// same however many parts there are.
#pragma once

#include <string>
#include <unordered_map>

#include "figure/MyList.h"

class DynamicMesh;

class MeshIndex {
 public:
  MeshIndex() = default;
  // Follows meshes (not owned); meshes may be appended to it, but none removed while the
  // index is in use.
  explicit MeshIndex(const MyList<DynamicMesh*>* meshes) : meshes(meshes) {}

  // The first mesh of the list whose name equals name in any ASCII letter case, or null.
  // Meshes appended since the last call are indexed first.
  DynamicMesh* Find(const char* name);

 private:
  const MyList<DynamicMesh*>* meshes = nullptr;
  const MyList<DynamicMesh*>::Node* lastIndexed = nullptr;
  std::unordered_map<std::string, DynamicMesh*> byName;  // the first mesh of each name
};
