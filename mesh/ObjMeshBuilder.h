// Turns OBJ text into meshes: pieces parsed one after another on this thread, or a large
// text's pieces side by side on the workers, resolved and handed to the meshes in file order.
// Each finished object is built on a worker while reading goes on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "figure/MyList.h"
#include "mesh/Vertex.h"

class DynamicMesh;
class LogSink;
class WorkerPool;
struct ObjPiece;

class ObjMeshBuilder {
 public:
  // first is creating and receives the first object; with meshes each further object gets a
  // new creating mesh, appended to it (the list does not own them), without it all objects go
  // into first. Object lines are logged to log, which must outlive the builder.
  ObjMeshBuilder(DynamicMesh* first, MyList<DynamicMesh*>* meshes, LogSink* log);

  // Parses the lines of [text, text + size), which starts at file offset base and ends
  // with a line end or at the end of the file, as one piece on this thread. "v" and "vn"
  // lines of earlier calls count.
  void Parse(const char* text, size_t size, size_t base);
  // Parses [text, text + size) (starting at file offset base) in pieces on pool's workers,
  // reporting progress to the log meanwhile; the result is that of Parse.
  void ParseInPieces(const char* text, size_t size, size_t base, WorkerPool& pool);
  // The whole text of name: refused when it is UTF-16, a UTF-8 byte-order mark skipped, in
  // pieces on the shared pool when it has workers and the text holds at least
  // piecesFromBytes bytes, else in one pass.
  void ParseText(const char* text, size_t size, const char* name, size_t piecesFromBytes);

  // The mesh the next triangles go to; still creating.
  DynamicMesh* Current() const { return current; }
  int BadNumbers() const { return badNumbers; }
  // The next line of the file is longer than kMaxObjLineBytes and was skipped unread; its
  // line end (the next piece's first line) counts it.
  void LongLine() { longLines.push_back(lines + 1); }
  // The file's lines (from 1) longer than kMaxObjLineBytes, in file order.
  const std::vector<size_t>& LongLines() const { return longLines; }

 private:
  // A piece already resolved: its triangles and object lines go to the meshes in order.
  void AddPiece(ObjPiece& piece);
  // An "o" line (isO) or a "g" line with the given name.
  void ObjectLine(bool isO, const std::string& name);

  DynamicMesh* current;
  MyList<DynamicMesh*>* meshes;
  LogSink* log;
  std::vector<V3D> positions;  // of the one-pass calls so far
  std::vector<V3D> normals;
  int objectCount = 0;
  bool seenO = false;
  size_t reported = 0;  // file offset last given to SetPosition
  int badNumbers = 0;   // out of range or not finite, read as 0
  size_t lines = 0;     // of the pieces so far
  std::vector<size_t> longLines;
};
