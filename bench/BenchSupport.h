// Pieces the figure benchmarks share: the benchmark figures loaded once, finding a model by
// name, the two small swings a drag alternates between, and standard output silenced while a
// loop would flood it.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "posing/Posing.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "tools/lib/BenchFigure.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/Matrix.h"
#include "view/V2D.h"

// The first model in pre-order whose part is named name, or null.
inline Branch* FindModel(Branch* node, const char* name) {
  if (!node) return nullptr;
  if (node->kind == Branch::kModel) {
    const char* own = static_cast<Model*>(node)->name;
    if (own && std::strcmp(own, name) == 0) return node;
  }
  for (auto* child = node->Children().first; child; child = child->next) {
    if (Branch* found = FindModel(child->value, name)) return found;
  }
  return nullptr;
}

// Where camera sees p, in normalised device coordinates.
inline V2D Project(const Camera& camera, V3D p) {
  V3D d = p - camera.eye;
  float t = Dot(d, camera.forward);
  return {Dot(d, camera.right) * camera.xScale / t, Dot(d, camera.up) * camera.yScale / t};
}

// A camera on figure's box, as the scene frames it, turned by yaw and pitch.
inline Camera FramingCamera(XMLHierarchy* figure, float yaw, float pitch) {
  Box3 box;
  figure->GetCurrentBox(&box);
  Camera camera;
  camera.target = (box.min + box.max) / 2.0f;
  camera.distance = 1.5f * Length(box.max - box.min);
  camera.yaw = yaw;
  camera.pitch = pitch;
  camera.fov = 38.0f;
  camera.aspect = 1024.0f / 768.0f;
  camera.zNear = 0.01f * camera.distance;
  camera.zFar = 10.0f * camera.distance;
  camera.ComputeView();
  return camera;
}

// World matrices turned by +angle and -angle about axis through rest's pivot.
inline void MakeSwings(const float* rest, V3D axis, float angle, float swing[2][16]) {
  for (int side = 0; side < 2; ++side) {
    float turn[16];
    const float a = side ? -angle : angle;
    PosingRotation(axis, std::cos(a), std::sin(a), turn);
    MatrixMultiply(turn, rest, swing[side]);
    swing[side][12] = rest[12];
    swing[side][13] = rest[13];
    swing[side][14] = rest[14];
  }
}

// Sends standard output to /dev/null while it lives.
class SilencedStdout {
 public:
  SilencedStdout() {
    std::fflush(stdout);
    saved = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(devNull);
  }
  ~SilencedStdout() {
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved;
};

// Where the benchmark figures are made: KARVEL_BENCH_DIR, else the build's bench-data.
inline std::string BenchDataFolder() {
  const char* folder = std::getenv("KARVEL_BENCH_DIR");
  return folder ? folder : KARVEL_BENCH_DATA;
}

// Each iteration loads the figure file at xml as --info does (no window, boxes answered,
// output silenced); freeing the figure is not timed. A figure without parts, or one whose
// log has an error, ends the benchmark with an error.
inline void TimeFigureLoads(benchmark::State& state, const std::string& xml) {
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  SilencedStdout silenced;
  for (auto _ : state) {
    ProgressLogDialog log;
    XMLHierarchy* figure = new XMLHierarchy(xml.c_str(), log);
    state.PauseTiming();
    if (!figure->root || figure->ErrorLogged()) state.SkipWithError("the figure did not load");
    delete figure;
    state.ResumeTiming();
  }
}

// Benchmark figure size (S, M, L by index), generated if missing and loaded once for the whole
// run without a window; its log does not reach the report.
inline XMLHierarchy* BenchFigureLoaded(int size) {
  static XMLHierarchy* figures[3] = {};
  if (!figures[size]) {
    std::string obj = EnsureBenchFigure(BenchDataFolder(), BenchSizes()[size]);
    std::string xml = obj.substr(0, obj.size() - 4) + ".xml";
    SetErrorBoxSink([](const char*, const char*) {});
    ProgressLogDialog::SetAnswerForUser(true);
    SilencedStdout silenced;
    ProgressLogDialog log;
    figures[size] = new XMLHierarchy(xml.c_str(), log);
  }
  return figures[size];
}
