// Small figure files for tests: a temporary folder, OBJ text of closed boxes written in the
// file's Y-up frame (so that they load as the given Z-up boxes), and captured error boxes.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ErrorBox.h"
#include "support/ScopedSettings.h"
#include "view/V3D.h"

// A fresh folder under the test temp folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = testing::TempDir() + "karvel-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path = name.data();
  }
  ~TempFolder() {
    for (const std::string& file : files) std::remove(file.c_str());
    if (!path.empty()) rmdir(path.c_str());
  }
  // Writes text to name inside the folder and returns the full path.
  std::string Write(const std::string& name, const std::string& text) {
    std::string full = path + "/" + name;
    std::ofstream(full, std::ios::binary) << text;
    files.push_back(full);
    return full;
  }
  // The names in the folder ("." and ".." left out), in no particular order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    return names;
  }
  // The full path of name inside the folder, removed with it (for files a test makes itself).
  std::string Track(const std::string& name) {
    files.push_back(path + "/" + name);
    return files.back();
  }
  std::string path;

 private:
  std::vector<std::string> files;
};

// OBJ text of named closed boxes, faces wound counter-clockwise seen from outside.
class ObjBuilder {
 public:
  // The box from lo to hi in figure (Z-up) coordinates.
  void Box(const std::string& name, V3D lo, V3D hi) {
    text += "o " + name + "\n";
    const V3D corner[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z},
                           {hi.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                           {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
    for (const V3D& c : corner) Vertex(c);
    // Each face as a cycle of corner numbers, with its outward normal.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const V3D normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (int f = 0; f < 6; ++f) {
      Normal(normals[f]);
      int order[4] = {faces[f][0], faces[f][1], faces[f][2], faces[f][3]};
      V3D n = Cross(corner[order[1]] - corner[order[0]], corner[order[2]] - corner[order[0]]);
      if (Dot(n, normals[f]) < 0) std::swap(order[1], order[3]);
      text += "f";
      for (int k : order) {
        text += " " + std::to_string(vertexBase + k + 1) + "//" + std::to_string(normalCount);
      }
      text += "\n";
    }
    vertexBase += 8;
  }
  std::string text;

 private:
  // Figure (x, y, z) is file (x, z, -y).
  void Vertex(V3D p) { text += "v " + Num(p.x) + " " + Num(p.z) + " " + Num(-p.y) + "\n"; }
  void Normal(V3D n) {
    text += "vn " + Num(n.x) + " " + Num(n.z) + " " + Num(-n.y) + "\n";
    ++normalCount;
  }
  static std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v + 0.0f);
    return buffer;
  }
  int vertexBase = 0;
  int normalCount = 0;
};

// Captures every ErrorBox text while alive.
class ErrorBoxCapture {
 public:
  std::vector<std::string> texts;

 private:
  ScopedErrorBoxSink sink{[this](const char*, const char* text) { texts.emplace_back(text); }};
};
