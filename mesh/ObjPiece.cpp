// One line loop for every way a text is read: numbers with std::from_chars (decimal only,
// locale-free), a switch on each line's first character, faces kept as numbers until Resolve.
#include "mesh/ObjPiece.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "mesh/DynamicMesh.h"
#include "platform/LogSink.h"

namespace {
// Progress is reported after this many bytes; the window paces its own event handling.
constexpr size_t kPositionStep = 1 << 16;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

inline const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsBlank(*p)) ++p;
  return p;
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

}  // namespace

const char* ObjLineEnd(const char* p, const char* end) {
  const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
  const char* limit = newline ? newline : end;
  const char* ret = static_cast<const char*>(std::memchr(p, '\r', limit - p));
  return ret ? ret : limit;
}

bool IsUtf16(const char* text, size_t size) {
  if (size < 2) return false;
  unsigned char first = static_cast<unsigned char>(text[0]);
  unsigned char second = static_cast<unsigned char>(text[1]);
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

size_t BomLength(const char* text, size_t size) {
  return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

void ObjPiece::ReadFace(const char* p, const char* lineEnd) {
  Face face{static_cast<uint32_t>(cornerNumbers.size() / 2), 0,
            static_cast<uint32_t>(positions.size()), static_cast<uint32_t>(normals.size())};
  for (;;) {
    p = SkipBlanks(p, lineEnd);
    long long position = 0, normal = 0;
    if (p >= lineEnd || !ReadCornerNumbers(p, lineEnd, position, normal)) break;
    cornerNumbers.push_back(position);
    cornerNumbers.push_back(normal);
    ++face.cornerCount;
  }
  faces.push_back(face);
}

void ObjPiece::Read(const LineProgress* progress) {
  const char* p = begin;
  while (p < end) {
    const char* lineEnd = ObjLineEnd(p, end);
    const char c1 = p + 1 < lineEnd ? p[1] : '\0';
    ++lines;
    // A line too long to be OBJ text is left out whole.
    const bool tooLong = static_cast<size_t>(lineEnd - p) > kMaxObjLineBytes;
    if (tooLong) longLines.push_back(lines);
    switch (tooLong ? '\0' : *p) {
      case 'v':
        if (IsBlank(c1)) {
          positions.push_back(ParseVector(p + 2, lineEnd, badNumbers));
        } else if (c1 == 'n') {
          normals.push_back(ParseVector(p + 2, lineEnd, badNumbers));
        }
        break;
      case 'f':
        if (IsBlank(c1)) ReadFace(p + 2, lineEnd);
        break;
      case 'o':
        objects.push_back({faces.size(), true, ObjectName(p, lineEnd)});
        break;
      case 'g':
        // Files that name their parts with groups only; the meshes drop them after an "o".
        if (IsBlank(c1) || c1 == '\0') objects.push_back({faces.size(), false, ObjectName(p, lineEnd)});
        break;
      default: break;
    }
    p = lineEnd;
    if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    if (progress) {
      const size_t offset = progress->base + static_cast<size_t>(p - begin);
      if (offset - *progress->reported >= kPositionStep) {
        *progress->reported = offset;
        progress->log->SetPosition(static_cast<int32_t>(std::min<size_t>(offset, INT32_MAX)));
      }
    }
  }
}

void ObjPiece::Resolve(const std::vector<V3D>& allPositions, long long positionsBase,
                       const std::vector<V3D>& allNormals, long long normalsBase) {
  triangles.assign(objects.size() + 1, {});
  // Each object's corners get their room at once: growing by doubling would copy them.
  {
    std::vector<size_t> room(triangles.size(), 0);
    size_t object = 0;
    for (size_t f = 0; f < faces.size(); ++f) {
      while (object < objects.size() && objects[object].facesBefore <= f) ++object;
      const uint32_t cornerCount = faces[f].cornerCount;
      if (cornerCount > 2) room[object] += 3 * (static_cast<size_t>(cornerCount) - 2);
    }
    for (size_t k = 0; k < room.size(); ++k) triangles[k].reserve(room[k]);
  }
  size_t object = 0;
  std::vector<Vertex> corners;
  for (size_t f = 0; f < faces.size(); ++f) {
    while (object < objects.size() && objects[object].facesBefore <= f) ++object;
    const Face& face = faces[f];
    const long long positionCount = positionsBase + face.positionsBefore;
    const long long normalCount = normalsBase + face.normalsBefore;
    corners.clear();
    for (uint32_t k = 0; k < face.cornerCount; ++k) {
      const long long* numbers = &cornerNumbers[2 * (static_cast<size_t>(face.firstCorner) + k)];
      corners.emplace_back(LookupIn(allPositions.data(), positionCount, numbers[0]),
                           LookupIn(allNormals.data(), normalCount, numbers[1]));
    }
    std::vector<Vertex>& kept = triangles[object];
    for (size_t k = 2; k < corners.size(); ++k) {
      if (!DynamicMesh::Keeps(corners[0], corners[k - 1], corners[k])) continue;
      kept.push_back(corners[0]);
      kept.push_back(corners[k - 1]);
      kept.push_back(corners[k]);
    }
  }
  std::vector<long long>().swap(cornerNumbers);
  std::vector<Face>().swap(faces);
}
