// Input recordings: the changed-field text, parsing (good files and refused ones), the player's
// per-step states, a recorder's file read back by the player, and a run's --record that
// cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/InputRecording.h"
#include "app/Options.h"
#include "app/WindowRun.h"
#include "support/FileSizeLimit.h"

namespace {
// The text is put together in pieces because a const char* ends at its first NUL: written as one
// literal it would lose what follows the NUL. The '\0' is appended as a char, which std::string
// keeps and counts in its length.
std::string WithNul(const char* before, const char* after) {
  return std::string(before) + '\0' + after;
}

// Builds a state from the fields these tests vary most; a flag without a parameter here keeps its
// InputState default. The positions and the wheel are cast to int16_t, so the arguments have to
// fit that range.
InputState State(int x, int y, int wheel, bool left, bool ctrl, bool f2) {
  InputState s;
  s.mouseX = static_cast<int16_t>(x);
  s.mouseY = static_cast<int16_t>(y);
  s.wheel = static_cast<int16_t>(wheel);
  s.leftDown = left;
  s.ctrlDown = ctrl;
  s.f2Down = f2;
  return s;
}

// Compares the mouse, the wheel, the three buttons, CTRL, F1 and F2. SHIFT, the letter and digit
// keys and the rest lie outside it, so a test about those has to look at the flags itself, as
// PosingKeysAreRecordedAndReadBack does.
bool Same(const InputState& a, const InputState& b) {
  return a.mouseX == b.mouseX && a.mouseY == b.mouseY && a.wheel == b.wheel &&
         a.leftDown == b.leftDown && a.rightDown == b.rightDown &&
         a.middleDown == b.middleDown && a.ctrlDown == b.ctrlDown && a.f1Down == b.f1Down &&
         a.f2Down == b.f2Down;
}

// For failure messages: the state written as its difference from a default one, so a state equal
// to the default prints as an empty text.
std::string Describe(const InputState& s) { return ChangedFields(InputState(), s); }
}  // namespace

// Each changed field comes with a space before it, so the text can follow a step number directly
// to make a line of the file. The expected texts also fix the order of the fields.
TEST(InputRecording, ChangedFieldsNameOnlyWhatChanged) {
  struct Case {
    const char* name;
    InputState before, now;
    const char* expected;
  };
  // Sets the three flags of this test that State() has no parameter for.
  InputState allKeys;
  allKeys.rightDown = allKeys.middleDown = allKeys.f1Down = true;
  // The wheel goes by the new state alone: 2 after 2 is written, 0 after -1 is not. The parser
  // makes this necessary, as it puts the wheel back to 0 on a line that doesn't name it, while the
  // other fields carry over.
  const Case cases[] = {
      {"nothing changed", State(5, 6, 0, true, false, false), State(5, 6, 0, true, false, false),
       ""},
      {"mouse and button", State(0, 0, 0, false, false, false),
       State(512, -3, 0, true, false, false), " x=512 y=-3 left=1"},
      {"release and keys", State(1, 1, 0, true, false, false), State(1, 1, 0, false, true, true),
       " left=0 ctrl=1 f2=1"},
      {"the wheel is written whenever a step sees notches", State(0, 0, 2, false, false, false),
       State(0, 0, 2, false, false, false), " wheel=2"},
      {"a wheel back at 0 is no change", State(0, 0, -1, false, false, false),
       State(0, 0, 0, false, false, false), ""},
      {"the other buttons and F1", InputState(), allKeys, " right=1 middle=1 f1=1"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ChangedFields(row.before, row.now), row.expected);
  }
}

TEST(InputRecording, ParsesStatesCarriedFromLineToLine) {
  // Eight lines that give four steps: the header, the comments (one indented) and the blank line
  // add none. A CRLF line end and a tab between fields are accepted too.
  const std::string text =
      "karvel-input 1\r\n"
      "# press, drag, release\n"
      "\n"
      "3 x=100 y=200 left=1 wheel=-2\n"
      "  # an indented comment\n"
      "5\tx=110 ctrl=1\n"
      "9 left=0\n"
      "12\n";
  std::vector<RecordedStep> steps;
  std::string error;
  // ASSERT rather than EXPECT here and for the size, because the checks below index into steps and
  // would read past its end after a failed parse.
  ASSERT_TRUE(ParseRecording(text, &steps, &error)) << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].step, 3);
  EXPECT_TRUE(Same(steps[0].state, State(100, 200, -2, true, false, false)));
  EXPECT_EQ(steps[1].step, 5);
  // The line for step 5 names x and ctrl alone: y=200 and left=1 come from step 3, while the wheel
  // has gone from -2 back to 0.
  EXPECT_TRUE(Same(steps[1].state, State(110, 200, 0, true, true, false)));
  EXPECT_TRUE(Same(steps[2].state, State(110, 200, 0, false, true, false)));
  EXPECT_EQ(steps[3].step, 12);
  // The line "12" has a step number and no fields, and still gives an entry, with the state of
  // step 9.
  EXPECT_TRUE(Same(steps[3].state, steps[2].state));
}

TEST(InputRecording, RefusesBadFilesWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // the start of the message
  };
  const Case cases[] = {
      {"empty file", "", "1: empty file"},
      {"no header", "3 x=1\n", "1: the first line must be \"karvel-input 2\""},
      {"another format", "karvel-pose 1\n", "1: the first line must be"},
      {"a newer version", "karvel-input 3\n1 x=1\nend\n", "1: recording version 3 is newer"},
      {"unknown field", "karvel-input 1\n1 x=1 alt=1\n", "2: unknown field \"alt\""},
      {"no value", "karvel-input 1\n1 x\n", "2: \"x\" is not FIELD=VALUE"},
      {"flag not 0 or 1", "karvel-input 1\n1 left=2\n", "2: field \"left\" needs 0 or 1"},
      {"number out of range", "karvel-input 1\n1 x=40000\n", "2: field \"x\" needs a whole"},
      {"number with text", "karvel-input 1\n1 y=12px\n", "2: field \"y\" needs a whole"},
      {"step zero", "karvel-input 1\n0 x=1\n", "2: \"0\" is no step number"},
      {"step not a number", "karvel-input 1\nx=1\n", "2: \"x=1\" is no step number"},
      {"steps going back", "karvel-input 1\n5 x=1\n# c\n5 x=2\n",
       "4: step 5 does not come after step 5"},
      // The reason is the NUL itself, and the message is whole: printed, a reason quoting
      // the line would end at the NUL.
      {"a NUL byte for a value", WithNul("karvel-input 2\n2 x=", "\nend\n"),
       "2: a NUL byte (not a text recording)"},
      {"a NUL byte in a field's name", WithNul("karvel-input 2\n1 y=2\n2 ", "=1\nend\n"),
       "3: a NUL byte (not a text recording)"},
      {"a NUL byte in the header", WithNul("karvel-input 2", "\n1 x=1\nend\n"),
       "1: a NUL byte (not a text recording)"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<RecordedStep> steps;
    std::string error;
    EXPECT_FALSE(ParseRecording(row.text, &steps, &error));
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the expected text, whatever follows it.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    EXPECT_EQ(error.find('\0'), std::string::npos) << "a message that prints whole";
    // Holds also where valid lines came before the bad one, as in "steps going back", whose first
    // step 5 was read without fault: a refused text gives no partial list.
    EXPECT_TRUE(steps.empty());
  }
}

TEST(InputRecording, PlayerGivesEveryStepItsState) {
  InputPlayer player;
  std::string error;
  // Step 4 has no line and repeats the state of step 3. The bare "5" changes no field, yet it
  // makes LastStep() 5, so the recording keeps its quiet steps at the end.
  ASSERT_TRUE(player.LoadText("karvel-input 1\n2 x=7 wheel=3 f1=1\n3 f1=0\n5\n", &error));
  EXPECT_EQ(player.LastStep(), 5);
  const InputState expected[] = {
      InputState(),                       // step 1: nothing recorded yet
      [] { InputState s = State(7, 0, 3, false, false, false); s.f1Down = true; return s; }(),
      State(7, 0, 0, false, false, false),  // step 3: F1 up, the wheel seen by step 2 only
      State(7, 0, 0, false, false, false),
      State(7, 0, 0, false, false, false),
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    // Asked before each Next(), so the player may not be finished until the fifth state has been
    // handed out.
    EXPECT_FALSE(player.Finished());
    EXPECT_TRUE(Same(player.Next(), expected[i])) << Describe(expected[i]);
  }
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(player.StepsPlayed(), 5);
}

TEST(InputRecording, RecorderFileReplaysTheSameSteps) {
  // A session with presses, a held wheel over two steps and quiet steps at the end.
  std::vector<InputState> session(9);
  // session[i] is step i + 1, and session[0] stays a default state, so the recording begins with a
  // step in which nothing happens.
  session[1] = State(300, 400, 0, false, false, false);
  session[2] = State(300, 400, 1, true, false, false);
  session[3] = State(300, 400, 1, true, false, false);
  // The same state as the step before, wheel included. The recorder has to write wheel=1 again for
  // step 4, or the player would give 0 there.
  session[4] = State(320, 410, 0, true, true, false);
  session[5] = State(320, 410, 0, false, true, true);
  session[6] = session[7] = session[8] = State(320, 410, 0, false, false, false);
  const std::string path = ::testing::TempDir() + "/karvel_recording_test.rec";
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path.c_str(), 1024, 768, &error)) << error;
    for (const InputState& state : session) recorder.Step(state);
    // Steps that changed nothing are counted too: steps 8 and 9 repeat step 7.
    EXPECT_EQ(recorder.Steps(), 9);
  }  // the destructor ends the file
  // Read back after the block above, since the end line isn't in the file until the recorder is
  // destroyed. Binary mode keeps the line ends as they were written.
  std::ifstream written(path, std::ios::binary);
  std::ostringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str().rfind("karvel-input 2\n", 0), 0u);
  // The quiet steps at the end make the last line before the end line.
  EXPECT_EQ(text.str().substr(text.str().size() - 6), "9\nend\n");
  InputPlayer player;
  std::string error;
  ASSERT_TRUE(player.Load(path.c_str(), &error)) << error;
  // The six characters compared above would also fit a last step of 19; this settles that it is 9.
  EXPECT_EQ(player.LastStep(), 9);
  for (size_t i = 0; i < session.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(Same(player.Next(), session[i]));
  }
  EXPECT_TRUE(player.Finished());
  std::remove(path.c_str());
}

TEST(InputRecording, ReportsFilesThatCannotBeUsed) {
  InputRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.Open("/nonexistent-folder/x.rec", 1024, 768, &error));
  EXPECT_NE(error.find("cannot write the recording"), std::string::npos) << error;
  InputPlayer player;
  EXPECT_FALSE(player.Load("/nonexistent-folder/x.rec", &error));
  EXPECT_EQ(error.rfind("/nonexistent-folder/x.rec: cannot read", 0), 0u) << error;
  const std::string path = ::testing::TempDir() + "/karvel_bad_recording.rec";
  // The stream is a temporary, destroyed at the end of the statement, so the text is in the file
  // before Load opens it.
  std::ofstream(path) << "karvel-input 1\n4 left=yes\n";
  EXPECT_FALSE(player.Load(path.c_str(), &error));
  // Load puts the path and a colon before the parser's message, which starts with the line number,
  // giving "path:2: ...". A file that can't be read has no line number after its path.
  EXPECT_EQ(error, path + ":2: field \"left\" needs 0 or 1, not \"yes\"");
  std::remove(path.c_str());
}

TEST(InputRecording, PosingKeysAreRecordedAndReadBack) {
  struct Key {
    const char* field;
    // A pointer to member ties the field's name to its flag, so one loop can set, write and read
    // back each key in turn.
    bool InputState::*flag;
  };
  const Key keys[] = {
      {"shift", &InputState::shiftDown}, {"key_z", &InputState::zDown},
      {"key_y", &InputState::yDown},     {"key_s", &InputState::sDown},
      {"key_l", &InputState::lDown},     {"key_r", &InputState::rDown},
      {"key_m", &InputState::mDown},     {"f12", &InputState::f12Down},
      {"key_1", &InputState::key1Down},  {"key_3", &InputState::key3Down},
      {"key_5", &InputState::key5Down},  {"key_7", &InputState::key7Down},
      {"key_i", &InputState::iDown},     {"key_j", &InputState::jDown},
      {"key_p", &InputState::pDown},
      {"tab", &InputState::tabDown},     {"key_home", &InputState::homeDown},
      {"key_alt", &InputState::altDown},
      {"key_o", &InputState::oDown},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.field);
    InputState down;
    down.*key.flag = true;
    // Only the key is named, and "y" stays the mouse's.
    EXPECT_EQ(ChangedFields(InputState(), down), std::string(" ") + key.field + "=1");
    std::vector<RecordedStep> steps;
    std::string error;
    // The line sets y=7 beside the key, so that a name such as "key_y" mistaken for the mouse's y
    // would show. Step 3 then releases the key, as a flag would otherwise carry over.
    ASSERT_TRUE(ParseRecording(std::string("karvel-input 1\n2 y=7 ") + key.field + "=1\n3 " +
                                   key.field + "=0\n",
                               &steps, &error))
        << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].state.*key.flag);
    EXPECT_EQ(steps[0].state.mouseY, 7);
    // A name tied to the wrong flag, or to two of them, would show here as another key being down.
    for (const Key& other : keys) {
      if (other.flag != key.flag) {
        EXPECT_FALSE(steps[0].state.*other.flag) << other.field;
      }
    }
    EXPECT_FALSE(steps[1].state.*key.flag);
  }
}

// A cut can leave a line that still parses: "5 y=316" cut to "5 y=31" is a valid step with a wrong
// position. Version 2 therefore demands an end line. Version 1 can do without one, and is refused
// when its last line has no line end.
TEST(InputRecording, EndLineTellsAWholeFileFromACutOne) {
  struct Case {
    const char* name;
    const char* text;
    const char* error;  // the start of the message; null when the file plays
  };
  const Case cases[] = {
      {"version 2 with its end line", "karvel-input 2\n3 x=316\nend\n", nullptr},
      {"comments and blank lines after the end line", "karvel-input 2\n3 x=1\nend\n\n# c\n", nullptr},
      {"an end line without a line end", "karvel-input 2\n3 x=1\nend", nullptr},
      {"version 2 cut after a whole line", "karvel-input 2\n3 x=1\n5 y=316\n",
       "3: recording ends without its end line"},
      {"version 2 cut inside a line", "karvel-input 2\n3 x=1\n5 y=31",
       "3: recording ends without its end line"},
      {"version 2, the header alone", "karvel-input 2\n", "1: recording ends without its end line"},
      {"version 1 whole without an end line", "karvel-input 1\n3 x=1\n5 y=316\n", nullptr},
      {"version 1 cut inside a line", "karvel-input 1\n3 x=1\n5 y=31",
       "3: recording ends without its end line"},
      {"a step after the end line", "karvel-input 2\n3 x=1\nend\n4 x=2\n",
       "4: text after the end line"},
      {"an end line with more", "karvel-input 2\n3 x=1\nend 4\n", "3: the end line takes nothing"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<RecordedStep> steps;
    std::string error;
    const bool parsed = ParseRecording(row.text, &steps, &error);
    if (!row.error) {
      EXPECT_TRUE(parsed) << error;
      ASSERT_FALSE(steps.empty());
      // Each row that plays starts at step 3, so one check serves them all.
      EXPECT_EQ(steps[0].step, 3);
      continue;
    }
    EXPECT_FALSE(parsed);
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    EXPECT_TRUE(steps.empty());
  }
}

// The second text is refused for its missing end line, after its step with x=8 has been read. The
// player must still have the first text's steps: the second Next() gives x=7, and LastStep() stays
// 4.
TEST(InputRecording, ARefusedTextLeavesThePlayerAsItWas) {
  InputPlayer player;
  std::string error;
  ASSERT_TRUE(player.LoadText("karvel-input 2\n2 x=7\n4\nend\n", &error)) << error;
  EXPECT_FALSE(player.LoadText("karvel-input 2\n2 x=8\n", &error));
  EXPECT_EQ(player.LastStep(), 4);
  player.Next();
  EXPECT_EQ(player.Next().mouseX, 7);
}

TEST(InputRecording, AFailedWriteEndsTheRecordingAndItsFileIsRefused) {
  const std::string path = ::testing::TempDir() + "/karvel_cut_recording.rec";
  InputRecorder recorder;
  std::string error;
  long failedAt = 0;
  {
    // Room for the header and a few dozen steps, as on a nearly full disk.
    FileSizeLimit limit(600);
    ASSERT_TRUE(recorder.Open(path.c_str(), 1024, 768, &error)) << error;
    for (int i = 1; i <= 200; ++i) {
      // x differs in each step, so each one has something to write and the file grows until it
      // meets the limit.
      InputState state = State(i, 316, 0, false, false, false);
      // Step() returns false once, for the write that fails; the steps after it return true
      // although the recording has stopped. Steps() goes on counting to 200, so the number of the
      // failing step has to be taken here.
      if (!recorder.Step(state)) {
        EXPECT_EQ(failedAt, 0) << "a second failure";
        failedAt = recorder.Steps();
      }
    }
    EXPECT_TRUE(recorder.Close());  // nothing more to write after the failure
  }
  // Above 1 means that the header and the first step went through before the failure; 0 would mean
  // that no write failed at all.
  ASSERT_GT(failedAt, 1);
  EXPECT_EQ(recorder.Steps(), 200);
  EXPECT_FALSE(recorder.Whole());
  EXPECT_EQ(recorder.Failure(), "the recording \"" + path + "\" stopped at step " +
                                    std::to_string(failedAt) + ": File too large");
  InputPlayer player;
  // The file was cut before an end line could be written, and that is how the player knows it
  // isn't whole.
  EXPECT_FALSE(player.Load(path.c_str(), &error));
  EXPECT_NE(error.find(": recording ends without its end line"), std::string::npos) << error;
  std::remove(path.c_str());
}

// The status a run ends with when its --record file cannot be used (the run then ends at
// once): 2 for a file refused or not made before anything was written, 1 for one whose first
// line could not be written, like any later failed write.
TEST(InputRecording, ARecordingThatCannotStartGivesTheStatusOfItsFault) {
  const std::string figure = ::testing::TempDir() + "/karvel_recording_figure.xml";
  std::ofstream(figure) << "<figure/>\n";
  struct Row {
    const char* name;
    std::string record;
    int status;
    const char* said;
  };
  const Row rows[] = {
      {"the figure file", figure, 2, "is the figure file: refused"},
      {"a folder that is not there", ::testing::TempDir() + "/karvel_no_folder/x.rec", 2,
       "cannot write the recording"},
      // Every write to /dev/full fails as on a full disk.
      {"a full disk", "/dev/full", 1, "stopped at step 0: No space left on device"},
  };
  // One Application serves all the rows, while the options and the recorder are made anew for
  // each, so no row starts with a recorder that has already failed.
  InputState input;
  Application app(input);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Options options;
    options.figurePath = figure;
    options.record = row.record;
    InputRecorder recorder;
    testing::internal::CaptureStderr();
    // For /dev/full the open succeeds and the write fails. The status can tell this only if the
    // first line is really written out during this call, not left in a buffer until a later step;
    // hence "step 0" in the message.
    const int status = OpenRecording(app, options, &recorder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, row.status);
    EXPECT_NE(said.find(row.said), std::string::npos) << said;
    // One line end in all: each fault is told in a single line, not reported again by another
    // caller.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // Opening the figure for writing would already have emptied it, so finding its text intact shows
  // that the refusal comes before the file is opened for that.
  std::ifstream kept(figure);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "<figure/>") << "the refused --record wrote nothing";
  std::remove(figure.c_str());
}
