// Building the tree of parts from a description, in the order loading has always taken: the
// turn to the file's axes, the log line, the nodes, their set-up, then the meshes nobody uses.
#include "model/FigureBuilder.h"

#include <unordered_set>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Leaf.h"
#include "figure/Model.h"
#include "figure/PrepareBatch.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureAxes.h"
#include "model/FigureDescription.h"
#include "platform/LogSink.h"
#include "platform/WorkerPool.h"
#include "view/Matrix.h"

Branch* FigureBuilder::Build(FigureDescription* description, MyList<DynamicMesh*>* meshes) {
  nodes.clear();
  TurnToAxes(description);
  if (log) log->Log("Setup hierarchy...");
  Branch* root = MakeTree(*description);
  if (root) {
    // The parts' edge lists are built on the worker threads; the walk sets the matrices.
    PrepareBatch batch;
    root->Setup(log, &batch);
    batch.Finish();
  }
  HandOnMeshes(description, meshes);
  RecordRest(description);
  return root;
}

void FigureBuilder::TurnToAxes(FigureDescription* description) {
  float turn[16], identity[16];
  FigureTurn(description->up, description->front, turn);
  MatrixIdentity(identity);
  if (description->nodes.empty() || MatrixEqual(turn, identity)) return;
  std::vector<DynamicMesh*> used;
  std::unordered_set<const DynamicMesh*> seen;
  for (const NodeDescription& node : description->nodes) {
    for (const PartDescription& part : node.parts) {
      if (part.mesh && seen.insert(part.mesh).second) used.push_back(part.mesh);
    }
  }
  // Each mesh is turned on its own; a large figure's parts are turned side by side.
  WorkerPool::Shared().ParallelFor(used.size(), [&](size_t i) { used[i]->TransformAll(turn); });
  for (KeypointDescription& point : description->keypoints) {
    point.position = TransformPoint(turn, point.position);
  }
  // Axes given by direction elements are in the file's frame too.
  for (NodeDescription& node : description->nodes) {
    node.direction = TransformDirection(turn, node.direction);
  }
}

Branch* FigureBuilder::MakeTree(const FigureDescription& description) {
  for (const NodeDescription& node : description.nodes) {
    Branch* branch = nullptr;
    if (node.kind == NodeDescription::kModel) {
      Model* model = new Model();
      if (!node.parts.empty()) {
        model->Set(node.parts.front().name.c_str(), node.parts.front().mesh);
        model->collision = node.parts.front().collision;
      }
      branch = model;
    } else {
      Group* group = new Group();
      for (const PartDescription& part : node.parts) {
        Leaf leaf;
        leaf.Set(part.name.c_str(), part.mesh);
        leaf.collision = part.collision;
        group->Members().Add(leaf);
      }
      branch = group;
    }
    branch->pivotGiven = node.pivotGiven;
    branch->givenPivot = node.pivot;
    branch->direction = node.direction;
    branch->length = node.length;
    if (node.parent >= 0) {
      Branch* parent = nodes[static_cast<size_t>(node.parent)];
      branch->parent = parent;
      parent->Children().Add(branch);
    }
    nodes.push_back(branch);
  }
  return nodes.empty() ? nullptr : nodes.front();
}

void FigureBuilder::HandOnMeshes(FigureDescription* description, MyList<DynamicMesh*>* meshes) {
  std::unordered_set<const DynamicMesh*> used;
  for (const NodeDescription& node : description->nodes) {
    for (const PartDescription& part : node.parts) used.insert(part.mesh);
  }
  for (MyList<DynamicMesh*>::Node* node = description->meshes.first; node; node = node->next) {
    if (used.count(node->value)) {
      meshes->Add(node->value);
    } else {
      delete node->value;
    }
  }
  description->meshes.Clear();
}

void FigureBuilder::RecordRest(FigureDescription* description) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    NodeDescription& node = description->nodes[i];
    const float* world = nodes[i]->GetMatrix();
    node.restPivot = world ? V3D{world[12], world[13], world[14]} : kZero;
    node.restDirection = nodes[i]->direction;
    node.restLength = nodes[i]->length;
  }
}
