// Runs the heavy half of Leaf::Prepare (re-centring the geometry, the outline's edge list,
// the box) for every part of a set-up on the worker threads, while the set-up walk itself
// (pivots, matrices) stays on the calling thread in its order. The log lines come out in the
// order the single-threaded set-up writes them.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class Leaf;
class LogSink;

class PrepareBatch {
 public:
  // Set-up hands the batch to Leaf::Prepare, which queues its work here.
  PrepareBatch() = default;
  // Finishes when Finish was not called.
  ~PrepareBatch();
  PrepareBatch(const PrepareBatch&) = delete;
  PrepareBatch& operator=(const PrepareBatch&) = delete;

  // Queues leaf's geometry change (change, from DynamicMesh::MatrixChange), edge list and
  // box; the mesh's matrix must already be set. dialog gets the part's log line in Finish.
  void Add(Leaf* leaf, const float* change, LogSink* dialog);
  // Writes each part's log line in order, keeps dialog responsive while that part is built,
  // and returns when all are done.
  void Finish();

 private:
  struct Job;
  // Logs the parts in order up to the first whose job is still running.
  void Report();

  std::vector<std::shared_ptr<Job>> jobs;
  size_t reported = 0;  // jobs whose log line and full progress are written
  bool started = false;  // the line of jobs[reported] is written
  bool finished = false;
};
