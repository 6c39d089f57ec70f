// Figure-like benchmark models: 20 smooth closed parts (ellipsoids placed as a standing
// figure, Y up, about 180 units tall) tessellated to a triangle budget, written as an OBJ
// file with "o", "v", "vn" and "f a//a b//b c//c" lines and a figure file beside it.
#pragma once

#include <string>
#include <vector>

#include "view/V3D.h"

struct BenchPart {
  const char* name;
  const char* parent;  // null for the root
  V3D centre;          // OBJ frame, Y up
  V3D radii;
};

// The 20 parts, parents before children.
const std::vector<BenchPart>& BenchParts();

// Segments around each part (even) for the total nearest to `triangles` triangles; each part then has
// segments * (segments / 2 - 1) + 2 vertices and 2 * segments * (segments / 2 - 1) triangles.
int BenchSegments(long triangles);
long BenchTriangleCount(int segments);
long BenchVertexCount(int segments);  // per part

// Writes the OBJ file; false (with a line on standard error) when it cannot be written.
bool WriteBenchObj(const std::string& path, int segments);
// The figure file naming objSource as its "source", one model per part.
std::string BenchFigureXml(const std::string& objSource);

struct BenchSize {
  const char* name;  // "S", "M", "L"
  long triangles;
};
const std::vector<BenchSize>& BenchSizes();

// Writes bench_<size>.obj and bench_<size>.xml into folder (made when missing) unless the OBJ file exists
// already; returns the OBJ path, empty on failure.
std::string EnsureBenchFigure(const std::string& folder, const BenchSize& size);

// Whether path names an existing file.
bool FileExists(const std::string& path);
// Writes text as the whole file at path; false (with a line on standard error) on failure.
bool WriteBenchFile(const std::string& path, const std::string& text);
