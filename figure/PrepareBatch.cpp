// Leaf preparation on the worker pool, with the log written in set-up order.
#include "figure/PrepareBatch.h"

#include "figure/Leaf.h"
#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"
#include "platform/WorkerPool.h"
#include "platform/LogSink.h"
#include "view/Matrix.h"

// Owned jointly by the batch and the queued task, so it outlives whichever lets go first. Add
// fills it before Submit; afterwards the worker writes only done.
struct PrepareBatch::Job {
  Leaf* leaf = nullptr;
  float change[16];
  LogSink* dialog = nullptr;
  std::atomic<bool> done{false};
};

PrepareBatch::~PrepareBatch() { Finish(); }

void PrepareBatch::Add(Leaf* leaf, const float* change, LogSink* dialog) {
  auto job = std::make_shared<Job>();
  job->leaf = leaf;
  MatrixCopy(change, job->change);
  job->dialog = dialog;
  jobs.push_back(job);
  WorkerPool::Shared().Submit([job] {
    Leaf& leaf = *job->leaf;
    leaf.mesh->TransformAll(job->change);
    // Null dialog: log lines must not come from the workers in completion order, so Report writes
    // them instead.
    leaf.outline->CreateLineList(leaf.mesh, nullptr);
    leaf.mesh->CalcBox(leaf.box, true);
    // Pairs with the acquire load in Report: whoever reads true there also sees the finished mesh,
    // outline and box.
    job->done.store(true, std::memory_order_release);
  });
}

void PrepareBatch::Finish() {
  if (finished) return;
  finished = true;
  // The pool calls Report while its workers build; once all are done the rest is written.
  WorkerPool::Shared().Wait([this] { Report(); });
  Report();
  jobs.clear();
}

void PrepareBatch::Report() {
  for (; reported < jobs.size(); ++reported, started = false) {
    const Job& job = *jobs[reported];
    LogSink* dialog = job.dialog;
    if (!started) OutlineRender::LogStart(job.leaf->mesh, dialog);
    started = true;
    if (!dialog) continue;
    if (!job.done.load(std::memory_order_acquire)) {
      // Still building: reported and started stay as they are, so the next call resumes at this
      // part without repeating its log line.
      dialog->SetPosition(0);
      return;
    }
    const uint32_t count = job.leaf->mesh->triangleCount;
    if (count > 0) dialog->SetPosition(static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count - 1));
  }
}
