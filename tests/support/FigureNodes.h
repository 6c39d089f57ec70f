// Figure nodes for the tree tests: a model of a given mesh, hung below a parent.
#pragma once

#include <string>
#include <vector>

#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "mesh/DynamicMesh.h"

// A model carrying mesh (now the model's), added as the last child of parent (null: a root).
// The tree's root owns it; call Setup on the root once the tree is built.
inline Model* AddModel(const char* name, DynamicMesh* mesh, Branch* parent = nullptr) {
  Model* model = new Model();
  model->Set(name, mesh);
  model->parent = parent;
  if (parent) parent->Children().Add(model);
  return model;
}

// The node of root's tree that the panel shows as label ("forearm_l"), or null.
inline Branch* NodeLabelled(Branch* root, const std::string& label) {
  std::vector<Branch*> nodes;
  CollectNodes(root, &nodes);
  for (Branch* node : nodes) {
    if (PartLabel(node) == label) return node;
  }
  return nullptr;
}
