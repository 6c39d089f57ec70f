// What the fuzz targets share: a temporary folder, removed at exit, holding a small fixed OBJ
// file ("parts.obj", five unit boxes a..e along x in the file's Y-up frame), and the check
// that ends a run as a finding.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace fuzz {
inline std::string& Folder() {
  static std::string folder;
  return folder;
}

inline void WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

// Corners shared, normals per face.
inline void WriteParts(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  const char* names = "abcde";
  for (int i = 0; i < 5; ++i) {
    float x = 4.0f * i;
    std::fprintf(file, "o %c\n", names[i]);
    for (int k = 0; k < 8; ++k) {
      std::fprintf(file, "v %g %g %g\n", x + 2.0f * (k & 1), 2.0f * ((k >> 1) & 1),
                   -2.0f * ((k >> 2) & 1));
    }
    std::fprintf(file, "vn 0 1 0\n");
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
      std::fprintf(file, "f %d//%d %d//%d %d//%d %d//%d\n", 8 * i + f[0] + 1, i + 1,
                   8 * i + f[1] + 1, i + 1, 8 * i + f[2] + 1, i + 1, 8 * i + f[3] + 1, i + 1);
    }
  }
  std::fclose(file);
}

// The files the targets write beside parts.obj, removed with the folder.
inline const char* const kFiles[] = {"figure.xml", "figure.pose", "parts.obj"};

inline void RemoveFolder() {
  for (const char* name : kFiles) std::remove((Folder() + "/" + name).c_str());
  rmdir(Folder().c_str());
}

// Makes the folder and parts.obj; false when the folder cannot be made.
inline bool MakeFolder() {
  char pattern[] = "/tmp/karvel-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  Folder() = pattern;
  WriteParts(Folder() + "/parts.obj");
  std::atexit(RemoveFolder);
  return true;
}

// Ends the run as a finding: libFuzzer keeps the input that broke the property.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: %s does not hold\n", property);
  std::abort();
}
}  // namespace fuzz
