// The index catches up with the list on each lookup: the OBJ reader appends the meshes of
// every root element's source before the parts that name them are read.
#include "hierarchy/MeshIndex.h"

#include "figure/NodeNames.h"
#include "mesh/DynamicMesh.h"

DynamicMesh* MeshIndex::Find(const char* name) {
  if (!meshes || !name) return nullptr;
  const MyList<DynamicMesh*>::Node* node = lastIndexed ? lastIndexed->next : meshes->first;
  for (; node; node = node->next) {
    // emplace keeps the first of equal names.
    if (node->value) byName.emplace(LowerAscii(node->value->name), node->value);
    lastIndexed = node;
  }
  auto found = byName.find(LowerAscii(name));
  return found == byName.end() ? nullptr : found->second;
}
