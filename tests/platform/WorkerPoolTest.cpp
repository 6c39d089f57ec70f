// The worker pool: every job and every index runs exactly once, the inline mode without
// workers, Wait covering every caller's jobs, and results kept by index whatever the order in
// which the jobs finish.
#include "platform/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const unsigned kWorkerCounts[] = {0, 1, 2, 5};

// A job's result that takes longer for lower numbers, so on workers the jobs finish in
// roughly the reverse of the order they started.
double SlowValue(size_t i, size_t count) {
  double value = 0.0;
  const size_t rounds = (count - i) * 200;
  for (size_t k = 1; k <= rounds; ++k) value += std::sin(static_cast<double>(i * k)) / k;
  return value;
}
}  // namespace

TEST(WorkerPoolTest, EverySubmittedJobRunsExactlyOnce) {
  for (unsigned workers : kWorkerCounts) {
    SCOPED_TRACE(workers);
    WorkerPool pool(workers);
    EXPECT_EQ(pool.Workers(), workers);
    std::vector<std::atomic<int>> runs(500);
    for (size_t i = 0; i < runs.size(); ++i) pool.Submit([&runs, i] { runs[i].fetch_add(1); });
    pool.Wait();
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
  }
}

TEST(WorkerPoolTest, ParallelForCallsEveryIndexExactlyOnce) {
  for (unsigned workers : kWorkerCounts) {
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{1000}}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << count << " items");
      WorkerPool pool(workers);
      std::vector<std::atomic<int>> calls(count);
      pool.ParallelFor(count, [&calls](size_t i) { calls[i].fetch_add(1); });
      for (size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i].load(), 1) << "index " << i;
    }
  }
}

TEST(WorkerPoolTest, WithoutWorkersJobsRunAtOnceOnTheCallingThread) {
  WorkerPool pool(0);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran;
  bool done = false;
  pool.Submit([&] {
    ran = std::this_thread::get_id();
    done = true;
  });
  // Already run when Submit returns, before any Wait.
  EXPECT_TRUE(done);
  EXPECT_EQ(ran, caller);
  std::vector<std::thread::id> threads(10);
  pool.ParallelFor(threads.size(), [&threads](size_t i) { threads[i] = std::this_thread::get_id(); });
  for (const std::thread::id& id : threads) EXPECT_EQ(id, caller);
  int calls = 0;
  pool.Wait([&calls] { ++calls; });
  EXPECT_EQ(calls, 0) << "nothing to wait for";
}

TEST(WorkerPoolTest, ResultsDoNotDependOnTheOrderJobsFinishIn) {
  const size_t count = 64;
  std::vector<double> expected(count);
  for (size_t i = 0; i < count; ++i) expected[i] = SlowValue(i, count);
  for (unsigned workers : kWorkerCounts) {
    SCOPED_TRACE(workers);
    WorkerPool pool(workers);
    std::vector<double> submitted(count), spread(count);
    for (size_t i = 0; i < count; ++i) {
      pool.Submit([&submitted, i, count] { submitted[i] = SlowValue(i, count); });
    }
    pool.Wait();
    pool.ParallelFor(count, [&spread, count](size_t i) { spread[i] = SlowValue(i, count); });
    for (size_t i = 0; i < count; ++i) {
      // Bit for bit: each result is computed alone and kept in its own place.
      EXPECT_EQ(submitted[i], expected[i]) << "job " << i;
      EXPECT_EQ(spread[i], expected[i]) << "index " << i;
    }
  }
}

TEST(WorkerPoolTest, WaitAlsoWaitsForJobsOtherThreadsSubmitted) {
  WorkerPool pool(2);
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, release = false;
  std::atomic<bool> finished{false};
  pool.Submit([&] {
    std::unique_lock<std::mutex> lock(mutex);
    started = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    finished = true;
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started; });
  }
  // Another thread that submitted nothing waits on the pool; it may only come back once the
  // job above has finished.
  std::atomic<bool> finishedWhenWaitReturned{false};
  std::thread waiter([&] {
    pool.Wait();
    finishedWhenWaitReturned = finished.load();
  });
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  changed.notify_all();
  waiter.join();
  EXPECT_TRUE(finishedWhenWaitReturned.load());
}

TEST(WorkerPoolTest, WhileWaitingRunsOnTheWaitingThread) {
  WorkerPool pool(1);
  std::mutex mutex;
  std::condition_variable changed;
  bool release = false;
  pool.Submit([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return release; });
  });
  const std::thread::id caller = std::this_thread::get_id();
  bool otherThread = false;
  int calls = 0;
  // The job is let go from inside the callback, so Wait has called it at least once.
  pool.Wait([&] {
    if (std::this_thread::get_id() != caller) otherThread = true;
    if (++calls == 3) {
      std::lock_guard<std::mutex> lock(mutex);
      release = true;
      changed.notify_all();
    }
  });
  EXPECT_GE(calls, 3);
  EXPECT_FALSE(otherThread);
}
