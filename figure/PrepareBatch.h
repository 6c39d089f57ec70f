// Runs the heavy half of Leaf::Prepare (re-centring the geometry, the outline's edge list,
// the box) for every part of a set-up on the worker threads, while the set-up walk itself
// (pivots, matrices) stays on the calling thread in its order. The log lines come out in the
// order the single-threaded set-up writes them.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

class Leaf;
class ProgressLogDialog;

class PrepareBatch {
 public:
  // Becomes the batch that Leaf::Prepare hands its work to, until Finish.
  PrepareBatch();
  // Finishes when Finish was not called.
  ~PrepareBatch();
  PrepareBatch(const PrepareBatch&) = delete;
  PrepareBatch& operator=(const PrepareBatch&) = delete;

  // The batch in force on this thread, or null (Prepare then does all its work at once).
  static PrepareBatch* Active();
  // Queues leaf's geometry change (change, from DynamicMesh::MatrixChange), edge list and
  // box; the mesh's matrix must already be set. dialog gets the part's log line in Finish.
  void Add(Leaf* leaf, const float* change, ProgressLogDialog* dialog);
  // Writes each part's log line in order, keeps dialog responsive while that part is built,
  // and returns when all are done; the batch is no longer in force.
  void Finish();

 private:
  struct Job;
  std::vector<std::shared_ptr<Job>> jobs;
  bool finished = false;
};
