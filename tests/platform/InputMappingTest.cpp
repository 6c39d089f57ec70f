// The recording of mouse and key events into the InputState.
#include <gtest/gtest.h>

#include <vector>

#include "app/InputRecording.h"
#include "platform/InputState.h"
#include "platform/InputMapping.h"
#include "platform/KeyBindings.h"

namespace {
// Positive notches turn away from the user, negative ones toward. The fields not set here keep
// InputEvent's defaults.
InputEvent Wheel(float notches) {
  InputEvent event;
  event.type = InputEvent::kMouseWheel;
  event.wheelNotches = notches;
  return event;
}

// The three flags are the buttons held once the event has happened, not the button that caused it.
// Releasing left while right is held is a kMouseButtonUp with left false and right true.
InputEvent Mouse(InputEvent::Type type, int x, int y, bool left, bool right, bool middle,
                 int clicks = 1) {
  InputEvent event;
  event.type = type;
  event.x = x;
  event.y = y;
  event.left = left;
  event.right = right;
  event.middle = middle;
  event.clicks = clicks;
  return event;
}

// One key going down or up. A modifier such as CTRL arrives as a key of its own, not as a flag on
// another event.
InputEvent Key(InputEvent::Type type, KeyCode key) {
  InputEvent event;
  event.type = type;
  event.key = key;
  return event;
}

// Every field, so that a row states the whole record after its events.
struct Fields {
  // Sixteen bits with a sign: positions left of or above the client area are negative, and so is a
  // wheel turned toward the user.
  int16_t mouseX, mouseY, wheel;
  bool left, right, middle, ctrl, f1, f2;
};

// The values are matched to Fields by position, so this order must follow the declaration there.
// Swapping two of the bools would still compile and would compare the wrong levels.
Fields Read(const InputState& state) {
  return {state.mouseX,   state.mouseY,    state.wheel,  state.leftDown, state.rightDown,
          state.middleDown, state.ctrlDown, state.f1Down, state.f2Down};
}

// Compares field by field so that a failure names the one that differs, and goes on to report the
// others.
void ExpectFields(const Fields& actual, const Fields& expected) {
  EXPECT_EQ(actual.mouseX, expected.mouseX);
  EXPECT_EQ(actual.mouseY, expected.mouseY);
  EXPECT_EQ(actual.wheel, expected.wheel);
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.middle, expected.middle);
  EXPECT_EQ(actual.ctrl, expected.ctrl);
  EXPECT_EQ(actual.f1, expected.f1);
  EXPECT_EQ(actual.f2, expected.f2);
}

// The events are recorded in order into one fresh InputState, and expected is the record after the
// last of them.
struct MappingCase {
  const char* name;
  std::vector<InputEvent> events;
  Fields expected;
};

// A record in which only the wheel is set.
Fields WheelOnly(int16_t wheel) { return {0, 0, wheel, false, false, false, false, false, false}; }

using T = InputEvent;
}  // namespace

// The wheel field holds the latest wheel event, not a sum: 3.0 followed by 0.5 leaves 0, because
// 0.5 truncates to 0 and still overwrites the 3. Mouse events likewise overwrite position and
// buttons together.
TEST(InputMapping, EventsSetTheRecord) {
  const MappingCase cases[] = {
      {"two wheel notches away", {Wheel(2.0f)}, WheelOnly(2)},
      {"one notch toward the user", {Wheel(-1.0f)}, WheelOnly(-1)},
      {"half a notch is truncated to nothing", {Wheel(0.5f)}, WheelOnly(0)},
      {"minus one and a half notches truncate toward zero", {Wheel(-1.5f)}, WheelOnly(-1)},
      {"the second wheel event replaces the first", {Wheel(2.0f), Wheel(-1.0f)}, WheelOnly(-1)},
      {"a lost half notch still replaces", {Wheel(3.0f), Wheel(0.5f)}, WheelOnly(0)},
      {"the wheel leaves the mouse fields alone",
       {Mouse(T::kMouseMotion, 10, 20, true, false, false), Wheel(1.0f)},
       {10, 20, 1, true, false, false, false, false, false}},
      {"motion writes position and buttons",
       {Mouse(T::kMouseMotion, 100, 200, false, true, true)},
       {100, 200, 0, false, true, true, false, false, false}},
      {"a left release with the right still held: buttons come from the state",
       {Mouse(T::kMouseButtonDown, 5, 6, true, true, false),
        Mouse(T::kMouseButtonUp, 7, 8, false, true, false)},
       {7, 8, 0, false, true, false, false, false, false}},
      {"a middle press reports the left already held",
       {Mouse(T::kMouseButtonDown, 1, 2, true, false, true)},
       {1, 2, 0, true, false, true, false, false, false}},
      {"the second press of a double click is a press",
       {Mouse(T::kMouseButtonDown, 30, 40, true, false, false),
        Mouse(T::kMouseButtonUp, 30, 40, false, false, false),
        Mouse(T::kMouseButtonDown, 30, 40, true, false, false, 2)},
       {30, 40, 0, true, false, false, false, false, false}},
      {"positions outside the client area keep their sign",
       {Mouse(T::kMouseMotion, -3, -7, false, false, false)},
       {-3, -7, 0, false, false, false, false, false, false}},
      {"CTRL, F1 and F2 down",
       {Key(T::kKeyDown, kKeyControl), Key(T::kKeyDown, FunctionKey(1)),
        Key(T::kKeyDown, FunctionKey(2))},
       {0, 0, 0, false, false, false, true, true, true}},
      {"CTRL and F2 up again, F1 held",
       {Key(T::kKeyDown, kKeyControl), Key(T::kKeyDown, FunctionKey(1)),
        Key(T::kKeyDown, FunctionKey(2)), Key(T::kKeyUp, kKeyControl), Key(T::kKeyUp, FunctionKey(2))},
       {0, 0, 0, false, false, false, false, true, false}},
      {"other keys are ignored",
       {Key(T::kKeyDown, FunctionKey(1)), Key(T::kKeyDown, kKeyNone),
        Key(T::kKeyUp, kKeyNone)},
       {0, 0, 0, false, false, false, false, true, false}},
  };
  for (const MappingCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A new record for each row keeps one row's levels out of the next; the zeros and falses
    // expected above rely on its defaults.
    InputState state;
    for (const InputEvent& event : row.events) RecordInput(event, &state);
    ExpectFields(Read(state), row.expected);
  }
}

// Mixes the three kinds of event in one record, each later one having to leave the earlier fields
// alone. The closing kKeyNone press must change nothing.
TEST(InputMapping, KeysAndWheelLeaveTheMouseAndEachOtherAlone) {
  InputState state;
  RecordInput(Mouse(T::kMouseMotion, 11, 12, true, true, true), &state);
  RecordInput(Wheel(-4.0f), &state);
  RecordInput(Key(T::kKeyDown, kKeyControl), &state);
  RecordInput(Key(T::kKeyDown, kKeyNone), &state);
  ExpectFields(Read(state), {11, 12, -4, true, true, true, true, false, false});
}

// The wheel is limited to the range of int16_t, here 32767 and -32768. Converting a float this
// large straight to a 16-bit integer is undefined in C++, so the limit has to come before the
// conversion.
TEST(InputMapping, ExtremeWheelValuesStayInRange) {
  InputState state;
  RecordInput(Wheel(1e9f), &state);
  EXPECT_EQ(state.wheel, 32767);
  RecordInput(Wheel(-1e9f), &state);
  EXPECT_EQ(state.wheel, -32768);
}

namespace {
// Every key of the bindings, by the code the event handling gives it, and the level it sets.
struct KeyCase {
  const char* name;
  KeyCode key;
  // A pointer to the member, so that one loop can read any level as state.*field and compare two
  // rows' levels for identity.
  bool InputState::*field;
};
// Shared by two tests: one presses each key listed here, the other checks that the bindings hold
// no key this table lacks.
const KeyCase kKeyCases[] = {
    {"CTRL", kKeyControl, &InputState::ctrlDown},   {"F1", FunctionKey(1), &InputState::f1Down},
    {"F2", FunctionKey(2), &InputState::f2Down},
    {"SHIFT", kKeyShift, &InputState::shiftDown},   {"Z", 'z', &InputState::zDown},
    {"Y", 'y', &InputState::yDown},                 {"S", 's', &InputState::sDown},
    {"L", 'l', &InputState::lDown},                 {"R", 'r', &InputState::rDown},
    {"M", 'm', &InputState::mDown},                 {"F12", FunctionKey(12), &InputState::f12Down},
    {"F11", FunctionKey(11), &InputState::f11Down},
    {"1", '1', &InputState::key1Down},              {"3", '3', &InputState::key3Down},
    {"5", '5', &InputState::key5Down},              {"7", '7', &InputState::key7Down},
    {"F", 'f', &InputState::frameDown},             {"Home", kKeyHome, &InputState::homeDown},
    {"I", 'i', &InputState::iDown},                 {"J", 'j', &InputState::jDown},
    {"P", 'p', &InputState::pDown},
    {"Tab", kKeyTab, &InputState::tabDown},
    {"ALT", kKeyAlt, &InputState::altDown},
    {"O", 'o', &InputState::oDown},                 {"X", 'x', &InputState::xDown},
    {"Left", kKeyLeft, &InputState::leftArrowDown}, {"Right", kKeyRight, &InputState::rightArrowDown},
    {"Up", kKeyUp, &InputState::upArrowDown},       {"Down", kKeyDown, &InputState::downArrowDown},
    {"Page Up", kKeyPageUp, &InputState::pageUpDown},
    {"Page Down", kKeyPageDown, &InputState::pageDownDown},
    {"G", 'g', &InputState::gDown},
};
}  // namespace

// Holds the left button and CTRL while each key goes down and up, so a key that touches a
// neighbour's level, the mouse or CTRL is caught.
TEST(InputMapping, EachPosingKeySetsItsOwnLevelOnly) {
  for (const KeyCase& row : kKeyCases) {
    SCOPED_TRACE(row.name);
    InputState state;
    RecordInput(Mouse(T::kMouseMotion, 3, 4, true, false, false), &state);
    RecordInput(Key(T::kKeyDown, kKeyControl), &state);
    RecordInput(Key(T::kKeyDown, row.key), &state);
    EXPECT_TRUE(state.*row.field);
    for (const KeyCase& other : kKeyCases) {
      // The row's own level and CTRL are expected to be down at this point, so both are left out
      // of the check that the rest are up.
      if (other.field != row.field && other.field != &InputState::ctrlDown) {
        EXPECT_FALSE(state.*other.field) << other.name;
      }
    }
    // The old fields are as they were.
    ExpectFields(Read(state), {3, 4, 0, true, false, false, true,
                               row.field == &InputState::f1Down, row.field == &InputState::f2Down});
    RecordInput(Key(T::kKeyUp, row.key), &state);
    EXPECT_FALSE(state.*row.field);
    // CTRL was pressed before the row's key and must outlast its release, except in the CTRL row,
    // where that release was CTRL's own: true for Z, false for CTRL.
    EXPECT_EQ(state.ctrlDown, row.field != &InputState::ctrlDown);
  }
}

// A key added to the bindings needs its row above.
TEST(InputMapping, EveryBoundKeyHasACase) {
  for (const KeyBinding& binding : kKeyBindings) {
    SCOPED_TRACE(binding.recordingName);
    for (KeyCode key : binding.keys) {
      // kKeyNone marks an unused place in a binding's key list and needs no case.
      if (key == kKeyNone) continue;
      bool found = false;
      // Key and level must match in the same row; a key listed with another binding's level does
      // not count as found.
      for (const KeyCase& row : kKeyCases) found |= row.key == key && row.field == binding.flag;
      EXPECT_TRUE(found) << "key code " << key;
    }
  }
}

// An edge is a level that is up in one call and down in the next. Steps 1 and 5 are the two rises;
// steps 2 and 3 are the same press still held.
TEST(KeyEdge, PressedOnceWhileHeld) {
  // One object serves all the steps, since it has to remember the previous level between calls.
  KeyEdge edge;
  const bool levels[] = {false, true, true, true, false, true, false};
  const bool pressed[] = {false, true, false, false, false, true, false};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(edge.Pressed(levels[i]), pressed[i]) << "step " << i;
}

// Every key goes up, the mouse stays: the recording's field list shows what changed.
TEST(ReleaseKeys, ReleasesEveryKeyAndKeepsTheMouse) {
  // Levels not set here, such as F11's, are up before and after the release and so do not appear
  // in the expected list.
  InputState held;
  held.mouseX = 12;
  held.mouseY = -7;
  held.wheel = 2;
  held.leftDown = held.rightDown = held.middleDown = true;
  held.ctrlDown = held.f1Down = held.f2Down = held.shiftDown = true;
  held.zDown = held.yDown = held.sDown = held.lDown = held.rDown = held.mDown = true;
  held.f12Down = held.key1Down = held.key3Down = held.key5Down = held.key7Down = true;
  // ReleaseKeys changes its argument in place, so the copy is taken first to leave the held state
  // for comparison.
  InputState released = held;
  ReleaseKeys(released);
  // The wheel is listed by value, not by change.
  EXPECT_EQ(ChangedFields(held, released),
            " wheel=2 ctrl=0 f1=0 f2=0 shift=0 key_z=0 key_y=0 key_s=0 key_l=0 key_r=0 key_m=0"
            " f12=0 key_1=0 key_3=0 key_5=0 key_7=0");
  // Checked directly as well, because the wheel appears in the list whether or not it changed, and
  // the list says nothing about the values of the position and buttons it leaves out.
  EXPECT_EQ(released.mouseX, 12);
  EXPECT_EQ(released.mouseY, -7);
  EXPECT_EQ(released.wheel, 2);
  EXPECT_TRUE(released.leftDown && released.rightDown && released.middleDown);
}
