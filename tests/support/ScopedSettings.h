// Scoped guards for the process-wide settings that tests change: each sets its setting for
// its own lifetime and puts the earlier value back when it goes, also when an assertion
// ends the test early, so that no setting leaks into the tests that run after it.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

#include "mesh/DynamicMesh.h"
#include "mesh/ObjReader.h"
#include "platform/ErrorBox.h"
#include "platform/WorkerPool.h"
#include "ui/ProgressLogDialog.h"

// The setting that Get reads and Set writes is value while the guard lives.
template <typename T, T (*Get)(), void (*Set)(T)>
class ScopedSetting {
 public:
  explicit ScopedSetting(T value) : previous(Get()) { Set(std::move(value)); }
  ~ScopedSetting() { Set(std::move(previous)); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  T previous;
};

inline unsigned SharedWorkerCount() { return WorkerPool::Shared().Workers(); }

// Texts of at least this many bytes are parsed in pieces on the shared pool's workers.
using ScopedObjParallelParseBytes =
    ScopedSetting<size_t, ObjParallelParseBytes, SetObjParallelParseBytes>;
// The shared worker pool has this many threads (0: single-threaded). Make it only while no
// job runs.
using ScopedSharedWorkers =
    ScopedSetting<unsigned, SharedWorkerCount, WorkerPool::SetSharedWorkers>;
// Meshes draw from buffer objects (true) or from client arrays.
using ScopedDrawFromBuffers =
    ScopedSetting<bool, DynamicMesh::DrawFromBuffers, DynamicMesh::SetDrawFromBuffers>;
// Error boxes print and return at once (--yes).
using ScopedErrorBoxAutoAnswer =
    ScopedSetting<bool, ErrorBoxAutoAnswer, SetErrorBoxAutoAnswer>;
// Error boxes go to this function instead of the screen (an empty one: the normal path).
using ScopedErrorBoxSink = ScopedSetting<ErrorBoxSink, CurrentErrorBoxSink, SetErrorBoxSink>;
// The loading window does not open; its lines go to standard output (--yes).
using ScopedProgressAnswer = ScopedSetting<bool, ProgressLogDialog::AnswerForUser,
                                           ProgressLogDialog::SetAnswerForUser>;

// Everything --yes answers for the user: error boxes and the loading window.
struct ScopedAnswersForUser {
  ScopedErrorBoxAutoAnswer boxes{true};
  ScopedProgressAnswer loading{true};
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
