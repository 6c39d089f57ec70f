// A small pool of worker threads for loading and for the per-step outline update. With no
// workers every job runs at once on the calling thread, which is the single-threaded path.
// Wait and ParallelFor must not be called from inside a job: the job would wait for itself
// (or for jobs queued behind it on busy workers) and the pool would deadlock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // workers threads; 0 runs every job inline.
  explicit WorkerPool(unsigned workers);
  // Waits for the queued jobs, then ends the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads.size()); }
  // Queues job (run inline without workers). Jobs start in the order given.
  void Submit(std::function<void()> job);
  // Returns once every submitted job has finished, whoever submitted it: the queue is one
  // for all callers, so a Wait also waits for other threads' jobs. whileWaiting (may be
  // empty) is called about every two milliseconds meanwhile, on this thread.
  void Wait(const std::function<void()>& whileWaiting = {});
  // Calls body(i) for every i below count, spread over the workers and this thread, and
  // returns when all are done. Calls are independent; their order is not fixed.
  void ParallelFor(size_t count, const std::function<void(size_t)>& body);

  // The cores this process may run on (its CPU affinity, so taskset counts), at least 1.
  static unsigned CoreCount();
  // The process-wide pool: one worker per core on machines with more than one core, none
  // on a single core. SetSharedWorkers replaces it (0: single-threaded), for tests and
  // benchmarks; call it only while no job runs.
  static WorkerPool& Shared();
  static void SetSharedWorkers(unsigned workers);

 private:
  void Run();

  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::function<void()>> queue;
  size_t running = 0;  // jobs taken from the queue and not finished
  bool stopping = false;
};
