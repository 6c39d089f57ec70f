// Reads the text as pieces of whole lines through one line loop: one piece after another on
// this thread, or a large text's pieces side by side on the workers; numbers are read with
// std::from_chars (decimal only, locale-free). Meshes merge shared corners themselves, each
// finished object on a worker thread of the shared pool while reading goes on.
#include "mesh/ObjReader.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "platform/RegularFile.h"
#include "platform/WorkerPool.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Progress is reported after this many bytes; the window paces its own event handling.
constexpr size_t kPositionStep = 1 << 16;
// No OBJ line comes near this; a longer one (a file that is no OBJ text, a device copied
// into a file) is skipped and named in the log, and the rest of the file is read.
constexpr size_t kMaxLineBytes = 1 << 20;

// Called before each piece of a file is read, on the thread that reads it (for tests).
std::function<void(size_t)> readHook;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

inline const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
}

// The first '\n' or '\r' at or after p, or end.
inline const char* LineEnd(const char* p, const char* end) {
  const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
  const char* limit = newline ? newline : end;
  const char* ret = static_cast<const char*>(std::memchr(p, '\r', limit - p));
  return ret ? ret : limit;
}

// Reads one float after blanks; false (value untouched) when none is there. A number out of
// the float range, nan or inf reads as 0 and sets bad: such a corner would poison every box
// and matrix it reaches.
inline bool ReadFloat(const char*& p, const char* end, float& value, bool& bad) {
  const char* q = SkipBlanks(p, end);
  if (q < end && *q == '+') ++q;
  auto result = std::from_chars(q, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    value = 0.0f;
    bad = true;
  } else if (result.ec != std::errc()) {
    return false;
  } else if (!std::isfinite(value)) {
    value = 0.0f;
    bad = true;
  }
  p = result.ptr;
  return true;
}

// Reads a decimal index (sign allowed) right at p; false when none is there or when it is
// too large for any table.
inline bool ReadIndex(const char*& p, const char* end, long long& value) {
  const char* q = p;
  bool negative = false;
  if (q < end && (*q == '+' || *q == '-')) {
    negative = *q == '-';
    ++q;
  }
  const char* digits = q;
  long long number = 0;
  while (q < end && static_cast<unsigned char>(*q - '0') <= 9) {
    if (number > 100000000000000000LL) return false;
    number = number * 10 + (*q - '0');
    ++q;
  }
  if (q == digits) return false;
  value = negative ? -number : number;
  p = q;
  return true;
}

// The numbers of one face corner ("v", "v/vt", "v//vn" or "v/vt/vn") right at p; normal
// stays 0 without one. False (p untouched) when the corner is not well formed.
bool ReadCornerNumbers(const char*& p, const char* end, long long& position, long long& normal) {
  const char* q = p;
  if (!ReadIndex(q, end, position)) return false;
  if (q < end && *q == '/') {
    ++q;
    long long texture;
    if (q < end && *q != '/') ReadIndex(q, end, texture);
    if (q < end && *q == '/') {
      ++q;
      ReadIndex(q, end, normal);
    }
  }
  if (q < end && !IsBlank(*q)) return false;
  p = q;
  return true;
}

// The name of an "o" (or "g") line: the text after its first blank.
std::string ObjectName(const char* p, const char* end) {
  const char* name = p;
  while (name < end && !IsBlank(*name)) ++name;
  if (name < end) ++name;
  return std::string(name, end);
}

V3D LookupIn(const V3D* table, long long count, long long number) {
  if (number > 0 && number <= count) return table[number - 1];
  // Negative numbers count back from the last line read so far.
  if (number < 0 && number >= -count) return table[count + number];
  return kZero;
}

// The numbers of a "v" or "vn" line after its keyword, turned from Y up to Z up. Missing
// numbers are 0; numbers after the third (vertex colours) are ignored. Numbers read as 0
// for being out of range or not finite are counted in badNumbers.
V3D ParseVector(const char* p, const char* end, int& badNumbers) {
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (float& value : v) {
    bool bad = false;
    if (!ReadFloat(p, end, value, bad)) break;
    if (bad && badNumbers < INT32_MAX) ++badNumbers;
  }
  return {v[0], -v[2], v[1]};
}

// A run of whole lines, read on its own: its "v" and "vn" lines into tables of its own, its
// faces as corner numbers together with how many "v" and "vn" lines the piece had read before
// them, its object lines by face count. Once the "v" and "vn" lines before the piece are
// known, ResolvePiece turns the faces into the triangles that the meshes keep, so that
// absolute and negative numbers resolve as if the whole file had been read in one pass.
// Reading a whole file in one pass is reading it as one piece.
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
  const char* begin;
  const char* end;
  std::vector<V3D> positions, normals;
  std::vector<long long> cornerNumbers;  // position and normal number per corner
  std::vector<Face> faces;
  std::vector<Object> objects;
  std::vector<std::vector<Vertex>> triangles;  // kept triangles, one list before each object line and one after
  int badNumbers = 0;  // out of range or not finite, read as 0
  size_t lines = 0;    // in this piece
  std::vector<size_t> longLines;  // the piece's lines (from 1) longer than kMaxLineBytes
};

// Where a piece read on the calling thread reports how far it got.
struct LineProgress {
  LogSink* log;
  size_t base;       // file offset of the piece's first byte
  size_t* reported;  // file offset last given to SetPosition
};

void ReadFace(const char* p, const char* end, ObjPiece& piece) {
  ObjPiece::Face face{static_cast<uint32_t>(piece.cornerNumbers.size() / 2), 0,
                      static_cast<uint32_t>(piece.positions.size()),
                      static_cast<uint32_t>(piece.normals.size())};
  for (;;) {
    p = SkipBlanks(p, end);
    long long position = 0, normal = 0;
    if (p >= end || !ReadCornerNumbers(p, end, position, normal)) break;
    piece.cornerNumbers.push_back(position);
    piece.cornerNumbers.push_back(normal);
    ++face.cornerCount;
  }
  piece.faces.push_back(face);
}

// The reader's one line loop. progress may be null (a piece read on a worker).
void ReadPiece(ObjPiece& piece, const LineProgress* progress) {
  const char* p = piece.begin;
  const char* end = piece.end;
  while (p < end) {
    const char* lineEnd = LineEnd(p, end);
    const char c1 = p + 1 < lineEnd ? p[1] : '\0';
    ++piece.lines;
    // A line too long to be OBJ text is left out whole.
    const bool tooLong = static_cast<size_t>(lineEnd - p) > kMaxLineBytes;
    if (tooLong) piece.longLines.push_back(piece.lines);
    switch (tooLong ? '\0' : *p) {
      case 'v':
        if (IsBlank(c1)) {
          piece.positions.push_back(ParseVector(p + 2, lineEnd, piece.badNumbers));
        } else if (c1 == 'n') {
          piece.normals.push_back(ParseVector(p + 2, lineEnd, piece.badNumbers));
        }
        break;
      case 'f':
        if (IsBlank(c1)) ReadFace(p + 2, lineEnd, piece);
        break;
      case 'o':
        piece.objects.push_back({piece.faces.size(), true, ObjectName(p, lineEnd)});
        break;
      case 'g':
        // Files that name their parts with groups only; the parser drops them after an "o".
        if (IsBlank(c1) || c1 == '\0') {
          piece.objects.push_back({piece.faces.size(), false, ObjectName(p, lineEnd)});
        }
        break;
      default: break;
    }
    p = lineEnd;
    if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    if (progress) {
      const size_t offset = progress->base + static_cast<size_t>(p - piece.begin);
      if (offset - *progress->reported >= kPositionStep) {
        *progress->reported = offset;
        progress->log->SetPosition(static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX)));
      }
    }
  }
}

void ResolvePiece(ObjPiece& piece, const std::vector<V3D>& positions, long long positionsBase,
                  const std::vector<V3D>& normals, long long normalsBase) {
  piece.triangles.assign(piece.objects.size() + 1, {});
  // Each object's corners get their room at once: growing by doubling would copy them.
  {
    std::vector<size_t> room(piece.triangles.size(), 0);
    size_t object = 0;
    for (size_t f = 0; f < piece.faces.size(); ++f) {
      while (object < piece.objects.size() && piece.objects[object].facesBefore <= f) ++object;
      const uint32_t cornerCount = piece.faces[f].cornerCount;
      if (cornerCount > 2) room[object] += 3 * (static_cast<size_t>(cornerCount) - 2);
    }
    for (size_t k = 0; k < room.size(); ++k) piece.triangles[k].reserve(room[k]);
  }
  size_t object = 0;
  std::vector<Vertex> corners;
  for (size_t f = 0; f < piece.faces.size(); ++f) {
    while (object < piece.objects.size() && piece.objects[object].facesBefore <= f) ++object;
    const ObjPiece::Face& face = piece.faces[f];
    const long long positionCount = positionsBase + face.positionsBefore;
    const long long normalCount = normalsBase + face.normalsBefore;
    corners.clear();
    for (uint32_t k = 0; k < face.cornerCount; ++k) {
      const long long* numbers = &piece.cornerNumbers[2 * (static_cast<size_t>(face.firstCorner) + k)];
      corners.emplace_back(LookupIn(positions.data(), positionCount, numbers[0]),
                           LookupIn(normals.data(), normalCount, numbers[1]));
    }
    std::vector<Vertex>& kept = piece.triangles[object];
    for (size_t k = 2; k < corners.size(); ++k) {
      if (!DynamicMesh::Keeps(corners[0], corners[k - 1], corners[k])) continue;
      kept.push_back(corners[0]);
      kept.push_back(corners[k - 1]);
      kept.push_back(corners[k]);
    }
  }
  std::vector<long long>().swap(piece.cornerNumbers);
  std::vector<ObjPiece::Face>().swap(piece.faces);
}

// Turns resolved pieces, in file order, into meshes and log lines on the calling thread.
class ObjParser {
 public:
  ObjParser(DynamicMesh* first, MyList<DynamicMesh*>* meshes, LogSink* log)
      : current(first), meshes(meshes), log(log) {}

  // Parses the lines of [text, text + size), which starts at file offset base and ends
  // with a line end or at the end of the file, as one piece on this thread. "v" and "vn"
  // lines of earlier calls count.
  void Parse(const char* text, size_t size, size_t base);
  // A piece already resolved: its triangles and object lines go to the meshes in order.
  void AddPiece(ObjPiece& piece);
  DynamicMesh* Current() const { return current; }
  int BadNumbers() const { return badNumbers; }
  // The next line of the file is longer than kMaxLineBytes and was skipped unread; its line
  // end (the next piece's first line) counts it.
  void LongLine() { longLines.push_back(lines + 1); }
  // The file's lines (from 1) longer than kMaxLineBytes, in file order.
  const std::vector<size_t>& LongLines() const { return longLines; }

 private:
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

void ObjParser::Parse(const char* text, size_t size, size_t base) {
  ObjPiece piece{text, text + size, {}, {}, {}, {}, {}, {}, 0, 0, {}};
  const LineProgress progress{log, base, &reported};
  ReadPiece(piece, &progress);
  const long long positionsBase = static_cast<long long>(positions.size());
  const long long normalsBase = static_cast<long long>(normals.size());
  positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
  normals.insert(normals.end(), piece.normals.begin(), piece.normals.end());
  ResolvePiece(piece, positions, positionsBase, normals, normalsBase);
  AddPiece(piece);
}

void ObjParser::AddPiece(ObjPiece& piece) {
  badNumbers = static_cast<int>(std::min<long long>(
      static_cast<long long>(badNumbers) + piece.badNumbers, INT32_MAX));
  for (size_t line : piece.longLines) longLines.push_back(lines + line);
  lines += piece.lines;
  for (size_t k = 0; k < piece.objects.size(); ++k) {
    if (!piece.triangles[k].empty()) current->AddKeptTriangles(std::move(piece.triangles[k]));
    ObjectLine(piece.objects[k].isO, piece.objects[k].name);
  }
  if (!piece.triangles.back().empty()) current->AddKeptTriangles(std::move(piece.triangles.back()));
}

void ObjParser::ObjectLine(bool isO, const std::string& name) {
  if (isO) seenO = true;
  if (!isO && seenO) return;
  if (meshes && objectCount > 0) {
    // The finished object is built on a worker while the next one is read.
    DynamicMesh* finished = current;
    WorkerPool::Shared().Submit([finished] { finished->EndCreate(); });
    current = new DynamicMesh;
    current->BeginCreate();
    meshes->Add(current);
  }
  ++objectCount;
  current->SetName(name.c_str());
  log->Log("Parsing obj: \"%s\"...", name.c_str());
}

// Parses [text, text + size) (starting at file offset base) in pieces on pool's workers,
// reporting progress to log meanwhile.
void ParseInPieces(const char* text, size_t size, size_t base, ObjParser& parser,
                   LogSink* log, WorkerPool& pool) {
  const size_t wanted = 4 * static_cast<size_t>(pool.Workers());
  std::vector<ObjPiece> pieces;
  const char* end = text + size;
  const char* start = text;
  for (size_t i = 1; i <= wanted && start < end; ++i) {
    const char* cut = i == wanted ? end : text + size * i / wanted;
    if (cut < start) cut = start;
    // Pieces end after a '\n', so no line (nor a "\r\n") is cut.
    if (cut < end) {
      const char* newline = static_cast<const char*>(std::memchr(cut, '\n', end - cut));
      cut = newline ? newline + 1 : end;
    }
    pieces.push_back(ObjPiece{start, cut, {}, {}, {}, {}, {}, {}, 0, 0, {}});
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
      ReadPiece(piece, nullptr);
      done.fetch_add(1);
    });
  }
  pool.Wait(report);
  size_t positionCount = 0, normalCount = 0;
  std::vector<long long> positionsBase, normalsBase;
  for (const ObjPiece& piece : pieces) {
    positionsBase.push_back(static_cast<long long>(positionCount));
    normalsBase.push_back(static_cast<long long>(normalCount));
    positionCount += piece.positions.size();
    normalCount += piece.normals.size();
  }
  std::vector<V3D> positions(positionCount), normals(normalCount);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pool.Submit([&, i] {
      std::copy(pieces[i].positions.begin(), pieces[i].positions.end(), positions.begin() + positionsBase[i]);
      std::copy(pieces[i].normals.begin(), pieces[i].normals.end(), normals.begin() + normalsBase[i]);
    });
  }
  pool.Wait(report);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pool.Submit([&, i] {
      std::vector<V3D>().swap(pieces[i].positions);
      std::vector<V3D>().swap(pieces[i].normals);
      ResolvePiece(pieces[i], positions, positionsBase[i], normals, normalsBase[i]);
      done.fetch_add(1);
    });
  }
  pool.Wait(report);
  for (ObjPiece& piece : pieces) parser.AddPiece(piece);
}

size_t parallelParseBytes = 1 << 20;

bool IsUtf16(const char* text, size_t size) {
  if (size < 2) return false;
  unsigned char first = static_cast<unsigned char>(text[0]);
  unsigned char second = static_cast<unsigned char>(text[1]);
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

// Bytes of a UTF-8 byte-order mark at the start of text.
size_t BomLength(const char* text, size_t size) {
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Whether buffer[0, cut) ends with a whole line end: a '\r' at the end of what is filled may
// be the first half of a "\r\n".
bool EndsLine(const char* buffer, size_t cut, size_t filled) {
  const char c = buffer[cut - 1];
  return c == '\n' || (c == '\r' && cut < filled && buffer[cut] != '\n');
}

// Reads on into buffer (filled bytes of capacity, all inside one overlong line) until the
// line's end, which stays at buffer[0]; *base and *total follow. False when the file ends
// first.
bool SkipToLineEnd(FILE* file, char* buffer, size_t capacity, size_t* filled, size_t* base,
                   size_t* total) {
  for (;;) {
    const char* lineEnd = LineEnd(buffer, buffer + *filled);
    const size_t skipped = static_cast<size_t>(lineEnd - buffer);
    std::memmove(buffer, lineEnd, *filled - skipped);
    *filled -= skipped;
    *base += skipped;
    if (*filled > 0) return true;
    const size_t got = std::fread(buffer, 1, capacity, file);
    if (got == 0) return false;
    *filled = got;
    *total += got;
  }
}

// Reads the file in pieces of whole lines: the piece being parsed stays in the cache, and a
// large file is never held whole. The buffer holds twice the longest line; a line that does
// not fit is skipped. Returns the bytes read.
size_t ParseFile(FILE* file, const char* name, ObjParser& parser, LogSink* log) {
  const size_t capacity = 2 * kMaxLineBytes;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t filled = 0;  // bytes in buffer
  size_t base = 0;    // file offset of buffer[0]
  size_t total = 0;   // bytes read
  size_t reads = 0;
  bool first = true;
  size_t start = 0;   // where the next piece begins in buffer: after a byte-order mark
  for (;;) {
    if (readHook) readHook(reads);
    ++reads;
    size_t got = std::fread(buffer.get() + filled, 1, capacity - filled, file);
    filled += got;
    total += got;
    bool atEnd = got == 0;
    if (first && (filled >= 3 || atEnd)) {
      first = false;
      if (IsUtf16(buffer.get(), filled)) {
        log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", name);
        return total;
      }
      start = BomLength(buffer.get(), filled);
    } else if (first) {
      continue;
    }
    size_t cut = filled;
    if (!atEnd) {
      while (cut > start && !EndsLine(buffer.get(), cut, filled)) --cut;
      if (cut == start) {
        if (filled < capacity) continue;
        parser.LongLine();
        filled -= start;
        base += start;
        std::memmove(buffer.get(), buffer.get() + start, filled);
        start = 0;
        if (!SkipToLineEnd(file, buffer.get(), capacity, &filled, &base, &total)) return total;
        continue;
      }
    }
    parser.Parse(buffer.get() + start, cut - start, base + start);
    start = 0;
    std::memmove(buffer.get(), buffer.get() + cut, filled - cut);
    base += cut;
    filled -= cut;
    if (atEnd) return total;
  }
}

// The whole text at once: in pieces on the workers when it is large enough, else in one pass.
void ParseText(const char* text, size_t size, const char* name, ObjParser& parser,
               LogSink* log) {
  if (IsUtf16(text, size)) {
    log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", name);
    return;
  }
  size_t bom = BomLength(text, size);
  WorkerPool& pool = WorkerPool::Shared();
  if (pool.Workers() > 0 && size - bom >= parallelParseBytes) {
    ParseInPieces(text + bom, size - bom, bom, parser, log, pool);
  } else {
    parser.Parse(text + bom, size - bom, bom);
  }
}

// Reads size bytes of fd into text, one piece per worker side by side (from the page cache
// the copy costs little beside the parse). Returns the bytes read: fewer when the file was
// shortened meanwhile or a read failed.
size_t ReadInPieces(int fd, char* text, size_t size, WorkerPool& pool, LogSink* log) {
  const size_t count = pool.Workers() > 0 ? pool.Workers() : 1;
  std::atomic<size_t> read{0};
  for (size_t i = 0; i < count; ++i) {
    pool.Submit([=, &read] {
      if (readHook) readHook(i);
      const size_t end = size / count * (i + 1) + (i + 1 == count ? size % count : 0);
      for (size_t at = size / count * i; at < end;) {
        const ssize_t got = pread(fd, text + at, end - at, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        at += static_cast<size_t>(got);
        read.fetch_add(static_cast<size_t>(got));
      }
    });
  }
  pool.Wait([log] { log->SetPosition(0); });
  return read.load();
}

// What LoadObj and LoadObjText share; feed hands the text to the parser once the clock runs.
template <typename Feed>
void Load(const char* name, size_t size, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
          LogSink* log, bool madeMesh, Feed feed) {
  ProgressLogDialog* ownLog = nullptr;
  if (!log) {
    ownLog = new ProgressLogDialog;
    ownLog->Open("Loading Obj...");
    log = ownLog;
  }
  log->Log("Parsing \"%s\"...", name);
  const int32_t range = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
  log->SetRange(0, range);
  auto start = std::chrono::steady_clock::now();
  mesh->BeginCreate();

  ObjParser parser(mesh, meshes, log);
  feed(parser, log);
  log->SetPosition(range);
  DynamicMesh* last = parser.Current();
  WorkerPool& pool = WorkerPool::Shared();
  pool.Submit([last] { last->EndCreate(); });
  // The window stays responsive while the workers finish the meshes.
  pool.Wait([log, range] { log->SetPosition(range); });
  if (parser.BadNumbers() > 0) {
    log->Log("Error: %i numbers in \"%s\" are out of range or not finite, read as 0",
             parser.BadNumbers(), name);
  }
  for (size_t line : parser.LongLines()) {
    log->Log("Error at line %zu of \"%s\": longer than %zu bytes, skipped", line, name,
             kMaxLineBytes);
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
  // Binary: line ends of every kind are handled by the parser itself.
  FILE* file = nullptr;
  size_t size = 0;
  const OpenResult opened = path ? OpenRegularFile(path, &file, &size) : OpenResult::kCannotOpen;
  if (opened != OpenResult::kOpened) {
    // A FIFO or a device would never end (or never start): it is named, not read.
    if (opened == OpenResult::kNotRegular && log) log->Log("Error: \"%s\" is not a regular file!", path);
    if (madeMesh && !meshes) delete mesh;
    return true;
  }
  const FileStamp stamp = StampOf(file);
  bool whole = true;
  auto checkWhole = [&](size_t read, LogSink* log) {
    if (read != size || StampOf(file) != stamp) {
      log->Log("Error: \"%s\" changed while it was read!", path);
      whole = false;
    }
  };
  WorkerPool& pool = WorkerPool::Shared();
  std::unique_ptr<char[]> text;
  if (pool.Workers() > 0 && size >= parallelParseBytes) text.reset(new (std::nothrow) char[size]);
  if (text) {
    // Pieces need the whole text at hand. It is copied, not mapped: a mapped file that another
    // program shortens meanwhile ends the process with SIGBUS.
    Load(path, size, mesh, meshes, log, madeMesh, [&](ObjParser& parser, LogSink* log) {
      const size_t read = ReadInPieces(fileno(file), text.get(), size, pool, log);
      checkWhole(read, log);
      if (whole) ParseText(text.get(), size, path, parser, log);
      // Giving a large text back to the system takes a while: a worker does it beside the
      // meshes still being built.
      pool.Submit([done = text.release()] { delete[] done; });
    });
  } else {
    Load(path, size, mesh, meshes, log, madeMesh, [&](ObjParser& parser, LogSink* log) {
      const size_t read = ParseFile(file, path, parser, log);
      // A file that breaks off (a failing disk).
      if (std::ferror(file)) {
        log->Log("Error: can't read \"%s\"!", path);
      } else {
        checkWhole(read, log);
      }
    });
  }
  std::fclose(file);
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
  Load(name, size, mesh, meshes, log, madeMesh, [&](ObjParser& parser, LogSink* log) {
    ParseText(text, size, name, parser, log);
  });
}
