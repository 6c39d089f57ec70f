// libFuzzer target: bytes as a figure file beside a small fixed OBJ file ("parts.obj", five
// boxes a..e), loaded as --info loads it: no window, message boxes answered at once. The
// loaded figure is described, measured and given one update step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/InputState.h"
#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/ProgressLogDialog.h"
#include "view/Box3.h"

namespace {
std::string figurePath;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz::MakeFolder()) return 1;
  figurePath = fuzz::Folder() + "/figure.xml";
  SetErrorBoxSink([](const char*, const char*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(figurePath, data, size);
  ProgressLogDialog log;
  XMLHierarchy figure(figurePath.c_str(), log);
  std::string described = DescribeFigure(figure.description);
  Box3 box;
  figure.GetCurrentBox(&box);
  figure.Update(InputState(), {10, 0, 0}, {-1, 0, 0}, 0.1f);
  return 0;
}
