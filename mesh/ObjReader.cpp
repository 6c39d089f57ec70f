// What every OBJ load shares: the log's frame (its own window when handed none, the range,
// the time, the errors counted over the whole text) around the file reader or the text, and
// the process-wide reading settings.
#include "mesh/ObjReader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "mesh/DynamicMesh.h"
#include "mesh/ObjFileReader.h"
#include "mesh/ObjMeshBuilder.h"
#include "mesh/ObjPiece.h"
#include "platform/LogSink.h"
#include "platform/LogWindowMaker.h"
#include "platform/WorkerPool.h"

namespace {
// Called before each piece of a file is read, on the thread that reads it (for tests).
std::function<void(size_t)> readHook;

size_t parallelParseBytes = 1 << 20;

// Where a load handed no log reports when the program registered no window.
class Nowhere : public LogSink {
 public:
  void Line(const std::string&) override {}
  void SetRange(int32_t, int32_t) override {}
  void SetPosition(int32_t) override {}
};

// What LoadObj and LoadObjText share; feed hands the text to the builder once the clock runs.
template <typename Feed>
void Load(const char* name, size_t size, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
          LogSink* log, bool madeMesh, Feed feed) {
  LogSink* ownLog = nullptr;
  Nowhere nowhere;
  if (!log) {
    ownLog = MakeLogWindow();
    if (ownLog) ownLog->Open("Loading Obj...");
    log = ownLog ? ownLog : &nowhere;
  }
  log->Log("Parsing \"%s\"...", name);
  const int32_t range = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
  log->SetRange(0, range);
  auto start = std::chrono::steady_clock::now();
  mesh->BeginCreate();

  ObjMeshBuilder builder(mesh, meshes, log);
  feed(builder, log);
  log->SetPosition(range);
  DynamicMesh* last = builder.Current();
  WorkerPool& pool = WorkerPool::Shared();
  pool.Submit([last] { last->EndCreate(); });
  // The window stays responsive while the workers finish the meshes.
  pool.Wait([log, range] { log->SetPosition(range); });
  if (builder.BadNumbers() > 0) {
    log->Log("Error: %i numbers in \"%s\" are out of range or not finite, read as 0",
             builder.BadNumbers(), name);
  }
  for (size_t line : builder.LongLines()) {
    log->Log("Error at line %zu of \"%s\": longer than %zu bytes, skipped", line, name,
             kMaxObjLineBytes);
  }

  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  log->Log("Time for loading:%i msec", static_cast<int>(elapsed.count()));
  if (ownLog) {
    ownLog->WaitForOk();
    delete ownLog;
  }
  if (madeMesh && !meshes) delete mesh;
}

}  // namespace

bool LoadObj(const char* path, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
             LogSink* log) {
  bool madeMesh = !mesh;
  if (!mesh) mesh = new DynamicMesh;
  if (meshes) meshes->Add(mesh);
  ObjFileReader file(readHook);
  const OpenResult opened = path ? file.Open(path) : OpenResult::kCannotOpen;
  if (opened != OpenResult::kOpened) {
    // A FIFO or a device would never end (or never start): it is named, not read.
    if (opened == OpenResult::kNotRegular && log) log->Log("Error: \"%s\" is not a regular file!", path);
    if (madeMesh && !meshes) delete mesh;
    return true;
  }
  file.ChooseWay(parallelParseBytes);
  bool whole = true;
  Load(path, file.Size(), mesh, meshes, log, madeMesh,
       [&](ObjMeshBuilder& builder, LogSink* log) { whole = file.Read(builder, log); });
  return whole;
}

void SetObjParallelParseBytes(size_t bytes) { parallelParseBytes = bytes; }

void SetObjReadHook(std::function<void(size_t piece)> hook) { readHook = std::move(hook); }

size_t ObjParallelParseBytes() { return parallelParseBytes; }

void LoadObjText(const char* text, size_t size, const char* name, DynamicMesh* mesh,
                 MyList<DynamicMesh*>* meshes, LogSink* log) {
  bool madeMesh = !mesh;
  if (!mesh) mesh = new DynamicMesh;
  if (meshes) meshes->Add(mesh);
  if (!name) name = "";
  if (!text) size = 0;
  Load(name, size, mesh, meshes, log, madeMesh, [&](ObjMeshBuilder& builder, LogSink*) {
    builder.ParseText(text, size, name, parallelParseBytes);
  });
}
