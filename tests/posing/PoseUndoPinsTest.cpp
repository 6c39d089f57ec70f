// Undo and redo of steps that change the pins: a pose file's pins, a dragged or reset pinned
// part, a preset and SHIFT+R give back, bit for bit, the locals and pins before and after the
// step; pins made since are still solved back; the pin sets' revert on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "figure/NodeNames.h"
#include "posefile/PoseFile.h"
#include "posefile/PoseLibrary.h"
#include "posing/Pins.h"
#include "posing/PoseHistory.h"
#include "support/FigureFiles.h"
#include "support/PosingHelpers.h"
#include "support/RunCommand.h"
#include "view/Matrix.h"

namespace {

struct PinState {
  const Branch* node;
  std::array<float, 16> world;
  bool reached;
  bool operator==(const PinState& other) const {
    return node == other.node && reached == other.reached &&
           std::memcmp(world.data(), other.world.data(), sizeof world) == 0;
  }
};

// What an undo or redo must give back: every local and every pin, in order.
struct PoseState {
  Locals locals;
  std::vector<PinState> pins;
  bool operator==(const PoseState& other) const {
    if (locals.size() != other.locals.size() || !(pins == other.pins)) return false;
    for (size_t i = 0; i < locals.size(); ++i) {
      if (std::memcmp(locals[i].data(), other.locals[i].data(), sizeof locals[i]) != 0) return false;
    }
    return true;
  }
};

PoseState StateOf(XMLHierarchy& figure) {
  PoseState state;
  state.locals = LocalsOf(figure);
  for (const Pin& pin : figure.tool.pins.All()) {
    PinState entry{pin.node, {}, pin.reached};
    MatrixCopy(pin.world, entry.world.data());
    state.pins.push_back(entry);
  }
  return state;
}

// The nodes whose locals differ and by how much at most, for the failure message.
std::string Difference(XMLHierarchy& figure, const PoseState& got, const PoseState& wanted) {
  std::ostringstream text;
  int moved = 0;
  float largest = 0.0f;
  for (size_t i = 0; i < got.locals.size() && i < wanted.locals.size(); ++i) {
    float worst = 0.0f;
    for (int k = 0; k < 16; ++k) worst = std::fmax(worst, std::fabs(got.locals[i][k] - wanted.locals[i][k]));
    if (std::memcmp(got.locals[i].data(), wanted.locals[i].data(), sizeof got.locals[i]) == 0) continue;
    ++moved;
    largest = std::fmax(largest, worst);
    if (moved <= 3) text << NodeName(figure.tool.Nodes()[i]) << " ";
  }
  text << "- " << moved << " nodes differ, by up to " << largest << "; pins " << got.pins.size()
       << " against " << wanted.pins.size();
  return text.str();
}

// The lines of a pose text between its header and its end line.
std::string Body(const std::string& text) {
  const size_t start = text.find('\n') + 1;
  return text.substr(start, text.size() - 4 - start);
}

#define EXPECT_STATE(figure, got, wanted) \
  EXPECT_TRUE((got) == (wanted)) << Difference(figure, got, wanted)

class PoseUndoPins : public MannequinTest {
 protected:
  // The world matrix node would have with its parent's world turned by angle about axis,
  // written as a pose file's pin, and the turned parent's local as its node line. The figure
  // is put back as it was, without an undo step.
  std::string TurnedArmFile(const char* header, const char* turned, const char* pinned,
                            V3D axis, float angle) {
    const Locals kept = LocalsOf(*figure);
    Branch* node = Node(turned);
    Branch* pin = Node(pinned);
    TurnAboutPivot(node, axis, angle);
    pin->UpdateMatrices();
    const std::string text = std::string(header) + "\n" + Body(FormatPose({node})) +
                             Body(FormatPose({}, {{pin, pin->GetMatrix()}})) + "end\n";
    for (size_t i = 0; i < kept.size(); ++i) {
      MatrixCopy(kept[i].data(), figure->tool.Nodes()[i]->local);
      figure->tool.Nodes()[i]->dirty = true;
    }
    figure->root->UpdateMatrices();
    return text;
  }
  // A new figure and history, as each row of a table needs.
  void Reload() {
    delete figure;
    figure = new LoggedFigure(
        (std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml").c_str());
    ASSERT_NE(figure->root, nullptr);
  }
  TempFolder folder;
};

// The reported file: a shoulder turned and its hand pinned where that turn puts it. At the
// rest pose the pin stands off the hand, so an undo that kept it pulled the arm to it.
TEST_F(PoseUndoPins, UndoAfterAPoseFileWithAPinGivesBackTheRestPose) {
  // A version-1 file with pin lines is read as version 2 reads it.
  for (const char* header : {"karvel-pose 2", "karvel-pose 1"}) {
    SCOPED_TRACE(header);
    const PoseState rest = StateOf(*figure);
    ASSERT_TRUE(rest.pins.empty());
    const std::string text =
        TurnedArmFile(header, "shoulder_ball_l", "wrist_ball_l", {0.2f, 1, 0.3f}, -0.8f);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    const std::string path = folder.Write("P.pose", text);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(figure->LoadPose(path));
    testing::internal::GetCapturedStdout();
    const PoseState loaded = StateOf(*figure);
    ASSERT_EQ(loaded.pins.size(), 1u);
    ASSERT_FALSE(loaded == rest);

    ASSERT_TRUE(figure->Undo());
    EXPECT_STATE(*figure, StateOf(*figure), rest);
    ASSERT_TRUE(figure->Redo());
    EXPECT_STATE(*figure, StateOf(*figure), loaded);
    ASSERT_TRUE(figure->Undo());
    EXPECT_STATE(*figure, StateOf(*figure), rest);
    EXPECT_FALSE(figure->Undo()) << "reading was one step";
  }
}

// Each way a step can change the pins or solve them, from a pose whose left ankle is pinned
// (P) and whose right hip is turned. Each step is one undo step: undo gives back the state
// before it and redo the state after it, both bit for bit, pins included.
TEST_F(PoseUndoPins, EveryStepWithPinsUndoesAndRedoesExactly) {
  struct Row {
    const char* name;  // what the step does
    std::function<bool()> step;
  };
  // Moves the left ankle's pin and pins the left hand; turns the left shoulder.
  auto fileText = [this]() {
    std::string text =
        TurnedArmFile("karvel-pose 2", "shoulder_ball_l", "wrist_ball_l", kAxisY, 0.6f);
    Branch* ankle = Node("ankle_ball_l");
    float moved[16];
    MatrixCopy(ankle->GetMatrix(), moved);
    moved[12] += 0.3f;
    return text.insert(text.size() - 4, Body(FormatPose({}, {{ankle, moved}})));
  };
  const Row rows[] = {
      {"a pose file (CTRL+L, --pose, a dropped file)",
       [&] {
         return figure->LoadPose(folder.Write("whole.pose", fileText()));
       }},
      {"a named pose of the library",
       [&] {
         PoseLibrary library(folder.path);
         folder.Track("named.pose");
         std::string error;
         if (!library.Save("named", fileText(), nullptr, &error)) return false;
         const PoseLibraryEntry* entry = library.Find("named");
         return entry && figure->LoadPose(entry->path);
       }},
      {"pose text (a body type switch)",
       [&] {
         std::string error;
         return figure->tool.ApplyPoseText(fileText(), &error);
       }},
      {"a hand preset (the pins stay and are solved)",
       [this] {
         return figure->tool.ApplyPartialPose(
             std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/hands/fist_l.pose", false);
       }},
      {"a drag of the pinned ankle (its pin follows)",
       [this] {
         Branch* ankle = Node("ankle_ball_l");
         ankle->UpdateMatrices();
         float world[16], turn[16], turned[16];
         MatrixCopy(ankle->GetMatrix(), world);
         PosingRotation(Normalize(V3D{1, 0.5f, 0}), std::cos(0.4f), std::sin(0.4f), turn);
         RotateAboutPivot(turn, world, Translation(world), turned);
         figure->tool.DragStep(ankle);
         const bool taken = figure->tool.step.TryWorld(ankle, turned, false);
         figure->tool.EndDrag();
         return taken;
       }},
      {"a reset of the pinned ankle (its pin follows)",
       [this] {
         figure->tool.ResetNode(Node("ankle_ball_l"), false);
         return true;
       }},
      {"SHIFT+R (the pins are solved back)",
       [this] {
         figure->tool.ResetAll();
         return true;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reload();
    TurnAboutPivot(Node("ankle_ball_l"), kAxisY, 0.3f);
    ASSERT_TRUE(figure->tool.pins.Toggle(Node("ankle_ball_l")));
    TurnAboutPivot(Node("hip_ball_r"), {1, 0, 0.2f}, 0.5f);
    const PoseState before = StateOf(*figure);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(row.step());
    testing::internal::GetCapturedStdout();
    const PoseState after = StateOf(*figure);
    ASSERT_FALSE(after == before) << "the step changed something";

    ASSERT_TRUE(figure->Undo());
    EXPECT_STATE(*figure, StateOf(*figure), before);
    ASSERT_TRUE(figure->Redo());
    EXPECT_STATE(*figure, StateOf(*figure), after);
    ASSERT_TRUE(figure->Undo());
    EXPECT_STATE(*figure, StateOf(*figure), before);
  }
}

// A pin made after a step is no part of it: undo keeps it and solves the hand back to it.
TEST_F(PoseUndoPins, APinMadeSinceStaysAndIsSolvedBackAfterUndo) {
  std::string text =
      TurnedArmFile("karvel-pose 1", "shoulder_ball_l", "wrist_ball_l", kAxisY, 0.6f);
  text = text.substr(0, text.find("pin ")) + "end\n";  // the node line alone
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(folder.Write("arm.pose", text)));
  Branch* hand = Node("wrist_ball_l");
  figure->tool.TogglePin(hand);
  testing::internal::GetCapturedStdout();
  const PoseState pinned = StateOf(*figure);
  ASSERT_EQ(pinned.pins.size(), 1u);

  ASSERT_TRUE(figure->Undo());
  const PoseState undone = StateOf(*figure);
  EXPECT_TRUE(undone.pins == pinned.pins) << "the pin stays as it was made";
  hand->UpdateMatrices();
  const float* pin = figure->tool.pins.All()[0].world;
  EXPECT_LE(Length(Translation(hand->GetMatrix()) - Translation(pin)), figure->tool.solver.Tolerance())
      << "the hand is solved back to its pin";
  EXPECT_NE(undone.locals, pinned.locals) << "the shoulder's turn was taken back";
}

// The program itself: the reported command line, the file applied with --pose and CTRL+Z
// replayed, prints the rest pose.
TEST_F(PoseUndoPins, TheCommandLineWithCtrlZPrintsTheRestPose) {
  const std::string pose = folder.Write(
      "P.pose", TurnedArmFile("karvel-pose 2", "shoulder_ball_l", "wrist_ball_l", kAxisY, -0.8f));
  const std::string undo = folder.Write(
      "ctrl-z.rec", "karvel-input 2\n1 ctrl=1\n2 key_z=1\n3 key_z=0 ctrl=0\n4\nend\n");
  const std::string quiet = folder.Write("quiet.rec", "karvel-input 2\n1\nend\n");
  const std::string figurePath = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
  // As in the fault rows: in the sanitizer build a windowed run's leak check is left to the
  // unit tests.
  auto run = [&](const std::string& arguments, std::string* output) {
    return RunCommand("cd '" + folder.path + "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                          "timeout -k 5 120 '" + KARVEL_BINARY +
                          "' --yes --print-pose " + arguments + " '" + figurePath + "' 2>/dev/null",
                      output);
  };
  std::string undone, rest;
  ASSERT_EQ(run("--pose '" + pose + "' --play '" + undo + "'", &undone), 0) << undone;
  ASSERT_EQ(run("--play '" + quiet + "'", &rest), 0) << rest;
  auto poseLines = [](const std::string& output) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("pose ", 0) != 0) continue;
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string word; words >> word;) fields.push_back(word);
      // "pose read from ..." is a notice, not a node.
      if (fields.size() == 18) lines.push_back(fields);
    }
    return lines;
  };
  const auto got = poseLines(undone), wanted = poseLines(rest);
  ASSERT_EQ(got.size(), figure->tool.Nodes().size());
  ASSERT_EQ(got.size(), wanted.size());
  int away = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i][1], wanted[i][1]);
    for (size_t k = 2; k < 18; ++k) {
      if (std::fabs(std::stof(got[i][k]) - std::stof(wanted[i][k])) > 1e-6f) {
        ++away;
        break;
      }
    }
  }
  EXPECT_EQ(away, 0) << "nodes away from the rest pose after CTRL+Z";
}

// Pins::Revert on three nodes: pins given as node (0, 1, 2) and an x position.
TEST(Pins, RevertPutsBackWhatTheStepChangedAndKeepsWhatWasMadeSince) {
  Model nodes[3];
  struct P {
    int node;
    float x;
  };
  auto pinsOf = [&](const std::vector<P>& list) {
    std::vector<Pin> pins;
    for (const P& p : list) {
      Pin pin;
      pin.node = &nodes[p.node];
      MatrixIdentity(pin.world);
      pin.world[12] = p.x;
      pins.push_back(pin);
    }
    return pins;
  };
  struct Row {
    const char* name;
    std::vector<P> from, to, now, wanted;
  };
  const Row rows[] = {
      {"nothing changed since: to itself", {{0, 1}, {1, 2}}, {{1, 5}, {2, 3}}, {{0, 1}, {1, 2}},
       {{1, 5}, {2, 3}}},
      {"a file's pins replaced by none", {{0, 1}}, {}, {{0, 1}}, {}},
      {"a pin made since stays, after to's", {{0, 1}}, {{1, 2}}, {{0, 1}, {2, 7}},
       {{1, 2}, {2, 7}}},
      {"a pin the step left alone is as it is now", {{0, 1}, {1, 2}}, {{0, 1}, {1, 4}},
       {{1, 2}, {0, 9}}, {{0, 9}, {1, 4}}},
      {"a pin the step left alone and removed since stays removed", {{0, 1}, {1, 2}},
       {{0, 1}, {1, 4}}, {{1, 2}}, {{1, 4}}},
      {"a pin the step removed comes back even when removed since", {{1, 2}}, {{0, 1}, {1, 2}},
       {}, {{0, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Pins pins;
    for (const Pin& pin : pinsOf(row.now)) pins.Set(pin.node, pin.world);
    pins.Revert(pinsOf(row.from), pinsOf(row.to));
    const std::vector<Pin> wanted = pinsOf(row.wanted);
    EXPECT_TRUE(Pins::Same(pins.All(), wanted));
    ASSERT_EQ(pins.All().size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
      EXPECT_EQ(pins.All()[i].node, wanted[i].node) << i;
      EXPECT_EQ(pins.All()[i].world[12], wanted[i].world[12]) << i;
    }
  }
}

// A step that changes only the pins is a step; one that changes neither is none.
TEST(PoseHistory, PinsAloneMakeAStep) {
  Model node;
  MatrixIdentity(node.local);
  Pin pin;
  pin.node = &node;
  MatrixIdentity(pin.world);
  PoseHistory history;
  EXPECT_FALSE(history.Push({}, {{pin}, {pin}}));
  EXPECT_TRUE(history.Push({}, {{}, {pin}}));
  Pins pins;
  pins.Set(&node, pin.world);
  std::vector<Pin> standing{pin};
  ASSERT_TRUE(history.Undo(&pins, &standing));
  EXPECT_TRUE(pins.Empty());
  EXPECT_TRUE(standing.empty()) << "no pin stood before the step";
  ASSERT_TRUE(history.Redo(&pins, &standing));
  EXPECT_TRUE(Pins::Same(pins.All(), {pin}));
  EXPECT_TRUE(Pins::Same(standing, {pin}));
}

}  // namespace
