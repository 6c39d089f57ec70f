// The OBJ line parser: a run of whole lines of text in, its vectors, faces and object lines
// out, then the faces resolved into kept triangles. No files, no threads, no meshes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/Vertex.h"

class LogSink;

// No OBJ line comes near this; a longer one (a file that is no OBJ text, a device copied into
// a file) is skipped and named in the log, and the rest of the file is read.
constexpr size_t kMaxObjLineBytes = 1 << 20;

// The first '\n' or '\r' at or after p, or end.
const char* ObjLineEnd(const char* p, const char* end);
// Whether text starts with a UTF-16 byte-order mark (either byte order).
bool IsUtf16(const char* text, size_t size);
// Bytes of a UTF-8 byte-order mark at the start of text.
size_t BomLength(const char* text, size_t size);

// Where a piece read on the calling thread reports how far it got: every 64 KiB of text the
// file offset goes to log->SetPosition.
struct LineProgress {
  LogSink* log;
  size_t base;       // file offset of the piece's first byte
  size_t* reported;  // file offset last given to SetPosition
};

// A run of whole lines, read on its own: its "v" and "vn" lines into tables of its own, its
// faces as corner numbers together with how many "v" and "vn" lines the piece had read before
// them, its object lines by face count. Once the "v" and "vn" lines before the piece are
// known, Resolve turns the faces into the triangles that the meshes keep, so that absolute
// and negative numbers resolve as if the whole file had been read in one pass. Reading a
// whole file in one pass is reading it as one piece.
struct ObjPiece {
  struct Face {
    uint32_t firstCorner, cornerCount;
    uint32_t positionsBefore, normalsBefore;  // in this piece
  };
  struct Object {
    size_t facesBefore;  // in this piece
    bool isO;
    std::string name;
  };

  // The lines of [begin, end), which ends with a line end or at the end of the text.
  ObjPiece(const char* begin, const char* end) : begin(begin), end(end) {}

  // The one line loop over [begin, end). progress may be null (a piece read on a worker).
  void Read(const LineProgress* progress);
  // Turns the faces into triangles. allPositions and allNormals hold the "v" and "vn" lines of
  // the text so far: positionsBase and normalsBase of them before this piece, then the
  // piece's own. Drops the corner numbers and faces.
  void Resolve(const std::vector<V3D>& allPositions, long long positionsBase,
               const std::vector<V3D>& allNormals, long long normalsBase);

  const char* begin;
  const char* end;
  std::vector<V3D> positions, normals;
  std::vector<long long> cornerNumbers;  // position and normal number per corner
  std::vector<Face> faces;
  std::vector<Object> objects;
  std::vector<std::vector<Vertex>> triangles;  // kept triangles, one list before each object line and one after
  int badNumbers = 0;  // out of range or not finite, read as 0
  size_t lines = 0;    // in this piece
  std::vector<size_t> longLines;  // the piece's lines (from 1) longer than kMaxObjLineBytes

 private:
  void ReadFace(const char* p, const char* lineEnd);
};
