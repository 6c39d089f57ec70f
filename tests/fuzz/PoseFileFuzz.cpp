// libFuzzer target: bytes as a pose file for a small fixed figure (five boxes: a holding b
// holding c, and a group of d and e), applied as --pose applies it. A refused file leaves
// every local matrix bit for bit and the undo history as they were; an accepted one gives
// finite world matrices, and the pose written back out reads as exactly the pose applied.
// Undo then returns to the rest pose without pins, redo gives back the pose and pins read, and
// a last undo returns to the rest pose, so that every input starts from it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "hierarchy/XMLHierarchy.h"
#include "posing/Pins.h"
#include "platform/ErrorBox.h"
#include "tests/fuzz/FuzzSupport.h"
#include "ui/ProgressLogDialog.h"

namespace {
XMLHierarchy* figure = nullptr;  // lives for the whole run
std::string posePath;

std::vector<float> Locals() {
  std::vector<float> locals;
  for (Branch* node : figure->tool.Nodes()) locals.insert(locals.end(), node->local, node->local + 16);
  return locals;
}

// Each pin's world matrix, in order.
std::vector<float> PinWorlds() {
  std::vector<float> worlds;
  for (const Pin& pin : figure->tool.pins.All()) worlds.insert(worlds.end(), pin.world, pin.world + 16);
  return worlds;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  // memcmp must not see the null data of an empty vector.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz::MakeFolder()) return 1;
  const std::string figurePath = fuzz::Folder() + "/figure.xml";
  const std::string xml =
      "<root source=\"parts.obj\"><model name=\"a\"><model name=\"b\"><model name=\"c\"/>"
      "</model><group><groupmember name=\"d\" center=\"1\"/><groupmember name=\"e\"/></group>"
      "</model></root>";
  fuzz::WriteFile(figurePath, xml.data(), xml.size());
  posePath = fuzz::Folder() + "/figure.pose";
  SetErrorBoxSink([](const char*, const char*) {});
  ProgressLogDialog::SetAnswerForUser(true);
  ProgressLogDialog log;
  figure = new XMLHierarchy(figurePath.c_str(), log);
  fuzz::Require(figure->root && figure->tool.Nodes().size() == 4, "the fixed figure loads");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(posePath, data, size);
  const std::vector<float> rest = Locals();
  const size_t steps = figure->tool.history.UndoSteps();
  if (!figure->LoadPose(posePath)) {
    fuzz::Require(SameBits(Locals(), rest), "a refused pose changes no matrix");
    fuzz::Require(figure->tool.pins.Empty(), "a refused pose sets no pin");
    fuzz::Require(figure->tool.history.UndoSteps() == steps, "a refused pose adds no undo step");
    return 0;
  }
  for (Branch* node : figure->tool.Nodes()) {
    const float* world = node->GetMatrix();
    for (int i = 0; i < 16; ++i) fuzz::Require(std::isfinite(world[i]), "world matrices are finite");
  }
  std::vector<PoseEntry> entries;
  std::vector<PoseChange> changes;
  std::string error;
  const std::string written = FormatPose(figure->tool.Nodes());
  fuzz::Require(ParsePose(written, &entries, &error), "the written pose parses");
  fuzz::Require(MatchPose(entries, NodeIndex(figure->tool.Nodes()), &changes, &error),
                "the written pose names the figure's nodes");
  fuzz::Require(changes.size() == figure->tool.Nodes().size(), "every node is written");
  for (const PoseChange& change : changes) {
    fuzz::Require(std::memcmp(change.after, change.node->local, sizeof(float) * 16) == 0,
                  "the written pose is the pose applied");
  }
  const std::vector<float> applied = Locals(), appliedPins = PinWorlds();
  // A file that changes nothing (no node line that turns, no pin) is no step.
  const bool changed = !SameBits(applied, rest) || !appliedPins.empty();
  fuzz::Require(figure->Undo() == changed, "reading is an undo step when it changes anything");
  fuzz::Require(SameBits(Locals(), rest), "undo returns to the rest pose");
  fuzz::Require(figure->tool.pins.Empty(), "undo takes the file's pins away");
  if (!changed) return 0;
  fuzz::Require(figure->Redo(), "the undone step is redone");
  fuzz::Require(SameBits(Locals(), applied) && SameBits(PinWorlds(), appliedPins),
                "redo gives back the pose and pins read");
  fuzz::Require(figure->Undo(), "the redone step is undone");
  fuzz::Require(SameBits(Locals(), rest), "undo after redo returns to the rest pose");
  return 0;
}
