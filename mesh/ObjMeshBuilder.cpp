// The pieces' order decides the result: whatever ran side by side is put together in file
// order on the calling thread, so the meshes equal those of one pass.
#include "mesh/ObjMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "mesh/DynamicMesh.h"
#include "mesh/ObjPiece.h"
#include "platform/LogSink.h"
#include "platform/WorkerPool.h"

ObjMeshBuilder::ObjMeshBuilder(DynamicMesh* first, MyList<DynamicMesh*>* meshes, LogSink* log)
    : current(first), meshes(meshes), log(log) {}

// Each call appends its vectors to the tables kept across calls, so a later piece's faces can
// reach every earlier "v" and "vn" line.
void ObjMeshBuilder::Parse(const char* text, size_t size, size_t base) {
  ObjPiece piece(text, text + size);
  const LineProgress progress{log, base, &reported};
  piece.Read(&progress);
  // The bases are taken before the tables grow. With 100 positions from earlier calls, a face that
  // follows 4 "v" lines of this piece sees 104, so its number -1 finds table[103].
  const long long positionsBase = static_cast<long long>(positions.size());
  const long long normalsBase = static_cast<long long>(normals.size());
  positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
  normals.insert(normals.end(), piece.normals.begin(), piece.normals.end());
  piece.Resolve(positions, positionsBase, normals, normalsBase);
  AddPiece(piece);
}

// Must be called in file order: current, seenO and lines carry over from one piece to the next.
void ObjMeshBuilder::AddPiece(ObjPiece& piece) {
  badNumbers = static_cast<int>(std::min<long long>(
      static_cast<long long>(badNumbers) + piece.badNumbers, INT32_MAX));
  for (size_t line : piece.longLines) longLines.push_back(lines + line);
  lines += piece.lines;
  // List k holds the triangles before object line k, so it goes to current before ObjectLine may
  // switch meshes; the one list left over follows the last object line.
  for (size_t k = 0; k < piece.objects.size(); ++k) {
    if (!piece.triangles[k].empty()) current->AddKeptTriangles(std::move(piece.triangles[k]));
    ObjectLine(piece.objects[k].isO, piece.objects[k].name);
  }
  if (!piece.triangles.back().empty()) current->AddKeptTriangles(std::move(piece.triangles.back()));
}

void ObjMeshBuilder::ObjectLine(bool isO, const std::string& name) {
  if (isO) seenO = true;
  if (!isO && seenO) return;
  // The first object line only names the first mesh, which also keeps any triangles read before
  // it.
  if (meshes && objectCount > 0) {
    // The finished object is built on a worker while the next one is read.
    DynamicMesh* finished = current;
    // The pointer is captured by value because current moves on at once; the builder does not
    // touch the finished mesh again.
    WorkerPool::Shared().Submit([finished] { finished->EndCreate(); });
    current = new DynamicMesh;
    current->BeginCreate();
    meshes->Add(current);
  }
  ++objectCount;
  current->SetName(name.c_str());
  log->Log("Parsing obj: \"%s\"...", name.c_str());
}

// Runs in three phases, read, join the tables, resolve, each waiting for the one before. The bases
// start at 0 and the builder's own tables are not used, so text must hold all the vectors its
// faces refer to.
void ObjMeshBuilder::ParseInPieces(const char* text, size_t size, size_t base, WorkerPool& pool) {
  const size_t wanted = 4 * static_cast<size_t>(pool.Workers());
  std::vector<ObjPiece> pieces;
  const char* end = text + size;
  const char* start = text;
  for (size_t i = 1; i <= wanted && start < end; ++i) {
    const char* cut = i == wanted ? end : text + size * i / wanted;
    // A long line can carry the previous piece past this nominal cut; moving up to start keeps the
    // piece from being empty.
    if (cut < start) cut = start;
    // Pieces end after a '\n', so no line (nor a "\r\n") is cut.
    if (cut < end) {
      const char* newline = static_cast<const char*>(std::memchr(cut, '\n', end - cut));
      cut = newline ? newline + 1 : end;
    }
    pieces.emplace_back(start, cut);
    start = cut;
  }
  std::atomic<size_t> done{0};
  const int32_t range = static_cast<int32_t>(std::min<size_t>(base + size, INT32_MAX));
  auto report = [&] {
    // Reading counts for the first half of the bar, resolving for the second.
    size_t position = base + std::min<size_t>(size, done.load() * size / (2 * pieces.size()));
    log->SetPosition(std::min<int32_t>(static_cast<int32_t>(std::min<size_t>(position, INT32_MAX)), range - 1));
  };
  for (ObjPiece& piece : pieces) {
    pool.Submit([&piece, &done] {
      piece.Read(nullptr);
      done.fetch_add(1);
    });
  }
  pool.Wait(report);
  size_t positionCount = 0, normalCount = 0;
  std::vector<long long> positionsBase, normalsBase;
  // Running sums: pieces with 10, 0 and 5 positions get bases 0, 10 and 10, and a table of 15.
  for (const ObjPiece& piece : pieces) {
    positionsBase.push_back(static_cast<long long>(positionCount));
    normalsBase.push_back(static_cast<long long>(normalCount));
    positionCount += piece.positions.size();
    normalCount += piece.normals.size();
  }
  // Sized in advance, so that each worker fills a range of its own without locking.
  std::vector<V3D> allPositions(positionCount), allNormals(normalCount);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pool.Submit([&, i] {
      std::copy(pieces[i].positions.begin(), pieces[i].positions.end(), allPositions.begin() + positionsBase[i]);
      std::copy(pieces[i].normals.begin(), pieces[i].normals.end(), allNormals.begin() + normalsBase[i]);
    });
  }
  pool.Wait(report);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pool.Submit([&, i] {
      // The joined tables hold these vectors now, and Resolve needs only the counts stored in each
      // face.
      std::vector<V3D>().swap(pieces[i].positions);
      std::vector<V3D>().swap(pieces[i].normals);
      pieces[i].Resolve(allPositions, positionsBase[i], allNormals, normalsBase[i]);
      done.fetch_add(1);
    });
  }
  pool.Wait(report);
  for (ObjPiece& piece : pieces) AddPiece(piece);
}

void ObjMeshBuilder::ParseText(const char* text, size_t size, const char* name,
                               size_t piecesFromBytes) {
  if (IsUtf16(text, size)) {
    log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", name);
    return;
  }
  // The mark's length is also passed as the base, so progress still counts from the start of the
  // file.
  size_t bom = BomLength(text, size);
  WorkerPool& pool = WorkerPool::Shared();
  if (pool.Workers() > 0 && size - bom >= piecesFromBytes) {
    ParseInPieces(text + bom, size - bom, bom, pool);
  } else {
    Parse(text + bom, size - bom, bom);
  }
}
