// Parses the file in one pass over pieces of whole lines; numbers are read with
// std::from_chars (decimal only, locale-free). Meshes merge shared corners themselves, each
// finished object on a worker thread of the shared pool while reading goes on.
#include "mesh/ObjReader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "mesh/DynamicMesh.h"
#include "platform/WorkerPool.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Progress is reported after this many bytes; the window paces its own event handling.
constexpr size_t kPositionStep = 1 << 16;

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

// Reads one float after blanks; false (value untouched) when none is there.
inline bool ReadFloat(const char*& p, const char* end, float& value) {
  const char* q = SkipBlanks(p, end);
  if (q < end && *q == '+') ++q;
  auto result = std::from_chars(q, end, value);
  if (result.ec != std::errc()) return false;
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

class ObjParser {
 public:
  ObjParser(DynamicMesh* first, MyList<DynamicMesh*>* meshes, ProgressLogDialog* log)
      : current(first), meshes(meshes), log(log) {}

  // Parses the lines of [text, text + size), which starts at file offset base and ends
  // with a line end or at the end of the file.
  void Parse(const char* text, size_t size, size_t base);
  DynamicMesh* Current() const { return current; }

 private:
  void ReadVector(const char* p, const char* end, std::vector<V3D>& table);
  void ReadFace(const char* p, const char* end);
  bool ReadCorner(const char*& p, const char* end, Vertex& corner) const;
  void ReadObject(const char* p, const char* end);

  static V3D Lookup(const std::vector<V3D>& table, long long number) {
    long long count = static_cast<long long>(table.size());
    if (number > 0 && number <= count) return table[number - 1];
    // Negative numbers count back from the last line read so far.
    if (number < 0 && -number <= count) return table[count + number];
    return kZero;
  }

  DynamicMesh* current;
  MyList<DynamicMesh*>* meshes;
  ProgressLogDialog* log;
  std::vector<V3D> positions;
  std::vector<V3D> normals;
  std::vector<Vertex> corners;
  int objectCount = 0;
  bool seenO = false;
  size_t reported = 0;  // file offset last given to SetPosition
};

void ObjParser::Parse(const char* text, size_t size, size_t base) {
  const char* p = text;
  const char* end = text + size;
  while (p < end) {
    const char* lineEnd = LineEnd(p, end);
    const char c0 = *p;
    const char c1 = p + 1 < lineEnd ? p[1] : '\0';
    if (c0 == 'v') {
      if (IsBlank(c1)) {
        ReadVector(p + 2, lineEnd, positions);
      } else if (c1 == 'n') {
        ReadVector(p + 2, lineEnd, normals);
      }
    } else if (c0 == 'f') {
      if (IsBlank(c1)) ReadFace(p + 2, lineEnd);
    } else if (c0 == 'o') {
      seenO = true;
      ReadObject(p, lineEnd);
    } else if (c0 == 'g' && !seenO && (IsBlank(c1) || c1 == '\0')) {
      // Files that name their parts with groups only.
      ReadObject(p, lineEnd);
    }
    p = lineEnd;
    if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    size_t offset = base + static_cast<size_t>(p - text);
    if (offset - reported >= kPositionStep) {
      reported = offset;
      log->SetPosition(static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX)));
    }
  }
}

void ObjParser::ReadVector(const char* p, const char* end, std::vector<V3D>& table) {
  // Missing numbers are 0; numbers after the third (vertex colours) are ignored.
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (float& value : v) {
    if (!ReadFloat(p, end, value)) break;
  }
  table.push_back({v[0], -v[2], v[1]});
}

bool ObjParser::ReadCorner(const char*& p, const char* end, Vertex& corner) const {
  long long position = 0;
  long long normal = 0;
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
  // A corner without a normal number gets the zero normal.
  corner.Set(Lookup(positions, position), Lookup(normals, normal));
  return true;
}

void ObjParser::ReadFace(const char* p, const char* end) {
  corners.clear();
  Vertex corner;
  for (;;) {
    p = SkipBlanks(p, end);
    if (p >= end || !ReadCorner(p, end, corner)) break;
    corners.push_back(corner);
  }
  // A polygon becomes a fan about its first corner.
  for (size_t k = 2; k < corners.size(); ++k) {
    current->AddTriangle(corners[0], corners[k - 1], corners[k]);
  }
}

void ObjParser::ReadObject(const char* p, const char* end) {
  if (meshes && objectCount > 0) {
    // The finished object is built on a worker while the next one is read.
    DynamicMesh* finished = current;
    WorkerPool::Shared().Submit([finished] { finished->EndCreate(); });
    current = new DynamicMesh;
    current->BeginCreate();
    meshes->Add(current);
  }
  ++objectCount;
  const char* name = p;
  while (name < end && !IsBlank(*name)) ++name;
  if (name < end) ++name;
  std::string whole(name, end);
  current->SetName(whole.c_str());
  log->Log("Parsing obj: \"%s\"...", whole.c_str());
}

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

// Reads the file in pieces of whole lines: the piece being parsed stays in the cache, and a
// large file is never held whole. A line longer than the buffer grows it.
void ParseFile(FILE* file, const char* name, ObjParser& parser, ProgressLogDialog* log) {
  size_t capacity = 1 << 20;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t filled = 0;  // bytes in buffer
  size_t base = 0;    // file offset of buffer[0]
  bool first = true;
  size_t start = 0;   // where the next piece begins in buffer: after a byte-order mark
  for (;;) {
    size_t got = std::fread(buffer.get() + filled, 1, capacity - filled, file);
    filled += got;
    bool atEnd = got == 0;
    if (first && (filled >= 3 || atEnd)) {
      first = false;
      if (IsUtf16(buffer.get(), filled)) {
        log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", name);
        return;
      }
      start = BomLength(buffer.get(), filled);
    } else if (first) {
      continue;
    }
    size_t cut = filled;
    if (!atEnd) {
      while (cut > start && buffer[cut - 1] != '\n' && buffer[cut - 1] != '\r') --cut;
      if (cut == start) {
        if (filled == capacity) {
          std::unique_ptr<char[]> larger(new char[capacity * 2]);
          std::memcpy(larger.get(), buffer.get(), filled);
          buffer = std::move(larger);
          capacity *= 2;
        }
        continue;
      }
    }
    // A "\r\n" split between two pieces leaves an empty line, which is ignored anyway.
    parser.Parse(buffer.get() + start, cut - start, base + start);
    start = 0;
    std::memmove(buffer.get(), buffer.get() + cut, filled - cut);
    base += cut;
    filled -= cut;
    if (atEnd) return;
  }
}

// What LoadObj and LoadObjText share; feed hands the text to the parser once the clock runs.
template <typename Feed>
void Load(const char* name, size_t size, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
          ProgressLogDialog* log, bool madeMesh, Feed feed) {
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

void LoadObj(const char* path, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
             ProgressLogDialog* log) {
  bool madeMesh = !mesh;
  if (!mesh) mesh = new DynamicMesh;
  if (meshes) meshes->Add(mesh);
  // Binary: line ends of every kind are handled by the parser itself.
  FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) {
    if (madeMesh && !meshes) delete mesh;
    return;
  }
  long size = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0) size = 0;
  std::fseek(file, 0, SEEK_SET);
  Load(path, static_cast<size_t>(size), mesh, meshes, log, madeMesh,
       [&](ObjParser& parser, ProgressLogDialog* log) { ParseFile(file, path, parser, log); });
  std::fclose(file);
}

void LoadObjText(const char* text, size_t size, const char* name, DynamicMesh* mesh,
                 MyList<DynamicMesh*>* meshes, ProgressLogDialog* log) {
  bool madeMesh = !mesh;
  if (!mesh) mesh = new DynamicMesh;
  if (meshes) meshes->Add(mesh);
  if (!name) name = "";
  if (!text) size = 0;
  Load(name, size, mesh, meshes, log, madeMesh, [&](ObjParser& parser, ProgressLogDialog* log) {
    if (IsUtf16(text, size)) {
      log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", name);
      return;
    }
    size_t bom = BomLength(text, size);
    parser.Parse(text + bom, size - bom, bom);
  });
}
