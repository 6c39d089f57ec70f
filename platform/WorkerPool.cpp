// Worker threads fed from one queue; the process-wide pool sized to the usable cores.
#include "platform/WorkerPool.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>

// Jobs pass from Submit through one queue to the threads looping in Run, or run inside Submit when
// there are no threads. The queue and the running count change only under mutex, and Wait reads
// both to tell whether work remains. ParallelFor builds on Submit but counts its own helpers, so
// it does not wait for unrelated jobs to finish.
WorkerPool::WorkerPool(unsigned workers) {
  for (unsigned i = 0; i < workers; ++i) threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  Wait();
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::Run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // An empty queue here means stopping is set. Jobs still queued at that point are taken
      // first, so none is dropped.
      if (queue.empty()) return;
      job = std::move(queue.front());
      queue.pop_front();
      // Counted under the same lock as the pop; otherwise Wait could see an empty queue and
      // running at 0 while this job is still to run.
      ++running;
    }
    job();
    {
      std::lock_guard<std::mutex> lock(mutex);
      --running;
      if (queue.empty() && running == 0) idle.notify_all();
    }
  }
}

void WorkerPool::Submit(std::function<void()> job) {
  if (threads.empty()) {
    job();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(std::move(job));
  }
  wake.notify_one();
}

void WorkerPool::Wait(const std::function<void()>& whileWaiting) {
  std::unique_lock<std::mutex> lock(mutex);
  while (!queue.empty() || running > 0) {
    if (whileWaiting) {
      idle.wait_for(lock, std::chrono::milliseconds(2));
      // Unlocked so that workers can go on taking jobs and the callback may itself call Submit.
      lock.unlock();
      whileWaiting();
      lock.lock();
    } else {
      idle.wait(lock);
    }
  }
}

void WorkerPool::ParallelFor(size_t count, const std::function<void(size_t)>& body) {
  if (threads.empty() || count < 2) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  // Items are claimed one by one, so uneven items still spread well; the caller works too.
  std::atomic<size_t> next{0};
  auto work = [&next, count, &body] {
    for (size_t i; (i = next.fetch_add(1)) < count;) body(i);
  };
  // The caller takes a share too: 3 items on 8 workers queue 2 helpers. A helper that starts late
  // finds next at count or above and calls no body.
  size_t helpers = threads.size() < count - 1 ? threads.size() : count - 1;
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  size_t helpersLeft = helpers;
  for (size_t h = 0; h < helpers; ++h) {
    Submit([&work, &doneMutex, &doneSignal, &helpersLeft] {
      work();
      std::lock_guard<std::mutex> lock(doneMutex);
      // Notified with doneMutex held, so the caller cannot return and destroy doneSignal during
      // the call.
      if (--helpersLeft == 0) doneSignal.notify_all();
    });
  }
  work();
  // body and the locals above must outlive every helper that may still touch them.
  std::unique_lock<std::mutex> lock(doneMutex);
  doneSignal.wait(lock, [&helpersLeft] { return helpersLeft == 0; });
}

unsigned WorkerPool::CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

namespace {
std::unique_ptr<WorkerPool>& SharedPool() {
  static std::unique_ptr<WorkerPool> pool;
  return pool;
}
}  // namespace

WorkerPool& WorkerPool::Shared() {
  std::unique_ptr<WorkerPool>& pool = SharedPool();
  if (!pool) {
    unsigned cores = CoreCount();
    pool.reset(new WorkerPool(cores > 1 ? cores : 0));
  }
  return *pool;
}

// The new pool is built before reset destroys the old one, whose destructor finishes its jobs and
// joins. References obtained earlier from Shared are invalid afterwards.
void WorkerPool::SetSharedWorkers(unsigned workers) { SharedPool().reset(new WorkerPool(workers)); }
