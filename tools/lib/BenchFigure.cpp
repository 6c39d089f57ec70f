// Ellipsoids as latitude-longitude grids with one shared vertex per pole and a closed seam,
// so every part is a closed surface with smooth normals.
#include "tools/lib/BenchFigure.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace {
constexpr double kPi = 3.14159265358979323846;

// True for anything that stat finds at the path, a folder included; it says nothing about whether
// the content is complete.
bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}
}  // namespace

const std::vector<BenchPart>& BenchParts() {
  // Each row gives name, parent, centre and radii, with y up. The first row must be the root, the
  // one without a parent, because BenchFigureXml starts there. A parent must match another row's
  // name exactly, or the part gets no model element.
  static const std::vector<BenchPart> parts = {
      {"pelvis", nullptr, {0, 95, 0}, {17, 11, 11}},
      {"waist", "pelvis", {0, 110, 0}, {14, 9, 10}},
      {"chest", "waist", {0, 130, 0}, {19, 16, 12}},
      {"neck", "chest", {0, 152, 0}, {5, 6, 5}},
      {"head", "neck", {0, 168, 0}, {9, 12, 10}},
      {"shoulder_l", "chest", {21, 142, 0}, {6, 6, 6}},
      {"upperarm_l", "shoulder_l", {25, 125, 0}, {5, 14, 5}},
      {"forearm_l", "upperarm_l", {27, 99, 0}, {4, 13, 4}},
      {"hand_l", "forearm_l", {28, 79, 0}, {3, 8, 5}},
      {"shoulder_r", "chest", {-21, 142, 0}, {6, 6, 6}},
      {"upperarm_r", "shoulder_r", {-25, 125, 0}, {5, 14, 5}},
      {"forearm_r", "upperarm_r", {-27, 99, 0}, {4, 13, 4}},
      {"hand_r", "forearm_r", {-28, 79, 0}, {3, 8, 5}},
      {"hip_l", "pelvis", {9, 86, 0}, {6, 6, 6}},
      {"thigh_l", "hip_l", {10, 64, 0}, {7, 20, 7}},
      {"shin_l", "thigh_l", {10, 25, 0}, {5, 19, 5}},
      {"foot_l", "shin_l", {10, 3, 5}, {4, 3, 11}},
      {"hip_r", "pelvis", {-9, 86, 0}, {6, 6, 6}},
      {"thigh_r", "hip_r", {-10, 64, 0}, {7, 20, 7}},
      {"shin_r", "thigh_r", {-10, 25, 0}, {5, 19, 5}},
  };
  return parts;
}

const std::vector<BenchSize>& BenchSizes() {
  static const std::vector<BenchSize> sizes = {{"S", 10000}, {"M", 200000}, {"L", 1200000}};
  return sizes;
}

long BenchTriangleCount(int segments) {
  // Two fans of `segments` triangles close the poles, and each of the segments / 2 - 2 strips
  // between rings adds twice that. With 4 segments there is no strip, which leaves 8 triangles per
  // part.
  return static_cast<long>(BenchParts().size()) * 2L * segments * (segments / 2 - 1);
}

// This counts a single part, unlike the triangle count: the rings plus two poles, so 4 segments
// give 6 vertices.
long BenchVertexCount(int segments) { return static_cast<long>(segments) * (segments / 2 - 1) + 2; }

int BenchSegments(long triangles) {
  // The count grows with the segments, so the search can stop once a step no longer gets closer.
  // For 10000 triangles, 22 segments give 8800 and 24 give 10560, which is closer; 26 give 12480,
  // so the result is 24. Steps of two keep the number even, as segments / 2 requires.
  int segments = 4;
  while (std::labs(BenchTriangleCount(segments + 2) - triangles) <
         std::labs(BenchTriangleCount(segments) - triangles)) {
    segments += 2;
  }
  return segments;
}

bool WriteBenchObj(const std::string& path, int segments) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  const int rings = segments / 2;  // latitude steps pole to pole
  long base = 0;                   // vertices written before this part
  for (const BenchPart& part : BenchParts()) {
    std::fprintf(file, "o %s\n", part.name);
    std::vector<V3D> normals;
    // Writes the vertex at once but keeps its normal back, so that normals follow in the same
    // order and one number serves for both in a face.
    auto emit = [&](double theta, double phi) {
      // Unit sphere direction, y up; the ellipsoid's normal is the direction scaled by 1/r².
      double sx = std::sin(theta) * std::cos(phi), sy = std::cos(theta);
      double sz = std::sin(theta) * std::sin(phi);
      double nx = sx / part.radii.x, ny = sy / part.radii.y, nz = sz / part.radii.z;
      double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      std::fprintf(file, "v %.4f %.4f %.4f\n", part.centre.x + part.radii.x * sx,
                   part.centre.y + part.radii.y * sy, part.centre.z + part.radii.z * sz);
      normals.push_back({static_cast<float>(nx / length), static_cast<float>(ny / length),
                         static_cast<float>(nz / length)});
    };
    emit(0.0, 0.0);
    for (int ring = 1; ring < rings; ++ring) {
      // The last vertex of a ring stops one step short of the full turn. The seam is closed by
      // ringVertex, which wraps around, and not by a duplicate vertex.
      for (int s = 0; s < segments; ++s) emit(kPi * ring / rings, 2.0 * kPi * s / segments);
    }
    emit(kPi, 0.0);
    for (const V3D& n : normals) std::fprintf(file, "vn %.4f %.4f %.4f\n", n.x, n.y, n.z);

    // 1-based numbers across the file: top pole, rings of `segments`, bottom pole.
    const long top = base + 1;
    // With 4 segments and base 0 the top is 1, the only ring is 2 to 5 and the bottom is 6.
    const long bottom = base + 2 + static_cast<long>(segments) * (rings - 1);
    auto ringVertex = [&](int ring, int s) {
      // Rings count from 1, as the poles are not rings. The remainder turns s + 1 at the end of a
      // ring back into its first vertex.
      return base + 2 + static_cast<long>(ring - 1) * segments + (s % segments);
    };
    auto face = [&](long a, long b, long c) {
      std::fprintf(file, "f %ld//%ld %ld//%ld %ld//%ld\n", a, a, b, b, c, c);
    };
    // Counter-clockwise seen from outside.
    for (int s = 0; s < segments; ++s) face(top, ringVertex(1, s + 1), ringVertex(1, s));
    // Each pass joins a ring to the one below it, so the last ring starts no strip. Its quads are
    // split along the diagonal from a to d, with both halves wound the same way.
    for (int ring = 1; ring < rings - 1; ++ring) {
      for (int s = 0; s < segments; ++s) {
        long a = ringVertex(ring, s), b = ringVertex(ring, s + 1);
        long c = ringVertex(ring + 1, s), d = ringVertex(ring + 1, s + 1);
        face(a, b, d);
        face(a, d, c);
      }
    }
    for (int s = 0; s < segments; ++s) face(bottom, ringVertex(rings - 1, s), ringVertex(rings - 1, s + 1));
    // The bottom pole is the part's last vertex, so its number is also the count written so far.
    base = bottom;
  }
  bool ok = std::ferror(file) == 0;
  // Closing writes out what is still buffered and can fail by itself. It stands before `&& ok` so
  // that the file is closed even after an earlier error.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

std::string BenchFigureXml(const std::string& objSource) {
  const std::vector<BenchPart>& parts = BenchParts();
  std::string xml = "<?xml version=\"1.0\"?>\n<root source=\"" + objSource + "\">\n";
  // Depth-first: each part's model element holds the models of its children.
  struct Writer {
    const std::vector<BenchPart>& parts;
    std::string& xml;
    // Finds the children by searching the whole list for parts that name this one as parent, and
    // nests them before the closing tag. The recursion ends only because the parent links form no
    // loop.
    void Write(const BenchPart& part, int depth) {
      std::string indent(2 * depth, ' ');
      xml += indent + "<model collision=\"" + (part.parent ? "true" : "false") + "\" name=\"" +
             part.name + "\">\n";
      bool leaf = true;
      for (const BenchPart& child : parts) {
        if (child.parent && std::string(child.parent) == part.name) {
          leaf = false;
          Write(child, depth + 1);
        }
      }
      // A chain's last part: from its far end back to its pivot along the file's y axis.
      if (leaf) {
        // Among the parts without children only the head lies above 140, and its direction points
        // down: -2 * 12 = -24. The hands hang from their pivot, so theirs points up: 2 * 8 = 16.
        bool up = part.centre.y > 140;
        char direction[96];
        std::snprintf(direction, sizeof direction, "%s  <direction x=\"0\" y=\"%g\" z=\"0\"/>\n",
                      indent.c_str(), up ? -2.0 * part.radii.y : 2.0 * part.radii.y);
        xml += direction;
      }
      xml += indent + "</model>\n";
    }
  } writer{parts, xml};
  writer.Write(parts.front(), 1);
  xml += "</root>\n";
  return xml;
}

std::string EnsureBenchFigure(const std::string& folder, const BenchSize& size) {
  std::string base = std::string("bench_") + size.name;
  std::string objPath = folder + "/" + base + ".obj";
  std::string xmlPath = folder + "/" + base + ".xml";
  // Existing files are reused by name alone. After a change to the parts, sizes or format the old
  // pair must be deleted, or it stays in use.
  if (Exists(objPath) && Exists(xmlPath)) return objPath;
  // The result is not checked, since the folder may already exist. If it cannot be made, opening
  // the OBJ file fails next and the caller gets an empty string.
  mkdir(folder.c_str(), 0755);
  if (!WriteBenchObj(objPath, BenchSegments(size.triangles))) return "";
  // The XML names the OBJ file without its folder, so the two must stay together. If only this
  // write fails to create its file, the next call finds the pair incomplete and writes both again.
  return WriteBenchFile(xmlPath, BenchFigureXml(base + ".obj")) ? objPath : "";
}

bool FileExists(const std::string& path) { return Exists(path); }

bool WriteBenchFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // An opened file is closed even after a short write, and a failing close counts as a failed
  // write.
  if (file) ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}
