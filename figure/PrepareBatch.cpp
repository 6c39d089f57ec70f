// Leaf preparation on the worker pool, with the log written in set-up order.
#include "figure/PrepareBatch.h"

#include <chrono>
#include <thread>

#include "figure/Leaf.h"
#include "figure/OutlineRender.h"
#include "mesh/DynamicMesh.h"
#include "platform/WorkerPool.h"
#include "ui/ProgressLogDialog.h"
#include "view/Matrix.h"

namespace {
PrepareBatch* active = nullptr;  // set-up runs on the main thread only
}  // namespace

struct PrepareBatch::Job {
  Leaf* leaf = nullptr;
  float change[16];
  ProgressLogDialog* dialog = nullptr;
  std::atomic<bool> done{false};
};

PrepareBatch::PrepareBatch() { active = this; }

PrepareBatch::~PrepareBatch() { Finish(); }

PrepareBatch* PrepareBatch::Active() { return active; }

void PrepareBatch::Add(Leaf* leaf, const float* change, ProgressLogDialog* dialog) {
  auto job = std::make_shared<Job>();
  job->leaf = leaf;
  MatrixCopy(change, job->change);
  job->dialog = dialog;
  jobs.push_back(job);
  WorkerPool::Shared().Submit([job] {
    Leaf& leaf = *job->leaf;
    leaf.mesh->TransformAll(job->change);
    leaf.outline->CreateLineList(leaf.mesh, nullptr);
    leaf.mesh->CalcBox(leaf.box, true);
    job->done.store(true, std::memory_order_release);
  });
}

void PrepareBatch::Finish() {
  if (finished) return;
  finished = true;
  if (active == this) active = nullptr;
  WorkerPool& pool = WorkerPool::Shared();
  for (const std::shared_ptr<Job>& job : jobs) {
    ProgressLogDialog* dialog = job->dialog;
    OutlineRender::LogStart(job->leaf->mesh, dialog);
    if (!dialog) continue;
    while (!job->done.load(std::memory_order_acquire)) {
      dialog->SetPosition(0);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const uint32_t count = job->leaf->mesh->triangleCount;
    if (count > 0) dialog->SetPosition(static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count - 1));
  }
  pool.Wait();
  jobs.clear();
}
