// Scoped guards for the process-wide settings that tests change: each sets its setting for
// its own lifetime and puts the earlier value back when it goes, also when an assertion
// ends the test early, so that no setting leaks into the tests that run after it.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "mesh/ObjReader.h"
#include "platform/WorkerPool.h"

// Texts of at least bytes are parsed in pieces on the shared pool's workers.
class ScopedObjParallelParseBytes {
 public:
  explicit ScopedObjParallelParseBytes(size_t bytes) : previous(ObjParallelParseBytes()) {
    SetObjParallelParseBytes(bytes);
  }
  ~ScopedObjParallelParseBytes() { SetObjParallelParseBytes(previous); }
  ScopedObjParallelParseBytes(const ScopedObjParallelParseBytes&) = delete;
  ScopedObjParallelParseBytes& operator=(const ScopedObjParallelParseBytes&) = delete;

 private:
  size_t previous;
};

// The shared worker pool has workers threads (0: single-threaded). Make it only while no
// job runs.
class ScopedSharedWorkers {
 public:
  explicit ScopedSharedWorkers(unsigned workers) : previous(WorkerPool::Shared().Workers()) {
    WorkerPool::SetSharedWorkers(workers);
  }
  ~ScopedSharedWorkers() { WorkerPool::SetSharedWorkers(previous); }
  ScopedSharedWorkers(const ScopedSharedWorkers&) = delete;
  ScopedSharedWorkers& operator=(const ScopedSharedWorkers&) = delete;

 private:
  unsigned previous;
};

// hook is called before each piece of an OBJ file is read.
class ScopedObjReadHook {
 public:
  explicit ScopedObjReadHook(std::function<void(size_t piece)> hook) {
    SetObjReadHook(std::move(hook));
  }
  ~ScopedObjReadHook() { SetObjReadHook({}); }
  ScopedObjReadHook(const ScopedObjReadHook&) = delete;
  ScopedObjReadHook& operator=(const ScopedObjReadHook&) = delete;
};
