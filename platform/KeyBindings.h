// The key bindings: one row per key level of the InputState, giving its keys, its name in
// input recordings and its lines in the help overlay and the --help text. Free of SDL types.
#pragma once

#include <array>
#include <vector>

#include "platform/InputState.h"

// A key as the event handling names it, whatever the platform: a letter is its lower-case
// label ('z'), a digit its place on the main row or the keypad ('1'), the rest as below.
// Either CTRL (SHIFT, ALT) key is kKeyControl (kKeyShift, kKeyAlt).
using KeyCode = int;
constexpr KeyCode kKeyNone = 0;
constexpr KeyCode kKeyTab = 0x100;
constexpr KeyCode kKeyHome = 0x101;
constexpr KeyCode kKeyControl = 0x102;
constexpr KeyCode kKeyShift = 0x103;
constexpr KeyCode kKeyAlt = 0x104;
constexpr KeyCode kKeyLeft = 0x105;
constexpr KeyCode kKeyRight = 0x106;
constexpr KeyCode kKeyUp = 0x107;
constexpr KeyCode kKeyDown = 0x108;
constexpr KeyCode kKeyPageUp = 0x109;
constexpr KeyCode kKeyPageDown = 0x10a;
constexpr KeyCode FunctionKey(int number) { return 0x200 + number; }  // F1 is FunctionKey(1)

// One line that a help text gives a key: the key (with its modifiers) as the line shows it,
// and what it does.
struct KeyHelpLine {
  int place = -1;  // the line's place among its text's key lines, from 0; -1: no line
  const char* keys = "";
  const char* action = "";
};

struct KeyBinding {
  bool InputState::*flag;       // the level the keys set while held
  KeyCode keys[2];              // kKeyNone where unused
  const char* recordingName;    // the field of input recordings
  KeyHelpLine overlay[2];       // on the help overlay's page of the posing tool's keys
  KeyHelpLine usage[2];         // in the key section of --help
};

// In the order of the recordings' fields; a new key is a new row (and an InputState level).
// A row with lines has them in both help texts, and the README's controls table names its
// keys (a test checks the three agree).
inline constexpr KeyBinding kKeyBindings[] = {
    {&InputState::ctrlDown, {kKeyControl}, "ctrl", {}, {}},
    {&InputState::f1Down, {FunctionKey(1)}, "f1", {}, {}},
    {&InputState::f2Down, {FunctionKey(2)}, "f2", {}, {}},
    {&InputState::shiftDown, {kKeyShift}, "shift", {{21, "[CTRL+SHIFT]", ":Drag a finger's base to curl it"}},
     {{0, "CTRL+SHIFT+left drag", "on a finger's base: curl the whole finger (down closes it)"}}},
    {&InputState::zDown, {'z'}, "key_z", {{1, "[CTRL]+Z", ":Undo (with [SHIFT]: redo)"}},
     {{1, "CTRL+Z", "undo the last pose change"}}},
    {&InputState::yDown, {'y'}, "key_y", {{2, "[CTRL]+Y", ":Redo"}},
     {{2, "CTRL+Y, CTRL+SHIFT+Z", "redo"}}},
    {&InputState::sDown, {'s'}, "key_s",
     {{6, "[CTRL]+S", ":Save pose (with [SHIFT]: under a name)"}},
     {{3, "CTRL+S", "write the pose to <figure name>.pose beside the figure file\n"
                    "(a bundled figure's in the user's data folder)"},
      {16, "SHIFT+CTRL+S", "save the pose under a name in the figure's pose library"}}},
    {&InputState::lDown, {'l'}, "key_l", {{7, "[CTRL]+L", ":Load pose"}},
     {{4, "CTRL+L", "read the pose back from that file"}}},
    {&InputState::rDown, {'r'}, "key_r",
     {{3, "R", ":Reset selection to its rest pose"}, {4, "[SHIFT]+R", ":Reset all parts"}},
     {{5, "R, SHIFT+R", "reset the selected part, or the whole figure, to the rest pose"}}},
    {&InputState::mDown, {'m'}, "key_m", {{5, "M", ":Mirror selection to the other side"}},
     {{6, "M", "mirror the selected part's turn onto its left/right counterpart"}}},
    {&InputState::f12Down, {FunctionKey(12)}, "f12", {{10, "F12", ":Write an image of the view"}},
     {{11, "F12", "write the view (no overlay, no selection colours) as\n"
                  "karvel-YYYYMMDD-HHMMSS.png"}}},
    {&InputState::f11Down, {FunctionKey(11)}, "f11", {{16, "F11", ":Write the pose export"}},
     {{10, "F11", "write the pose export into a new folder in the working\n"
                  "directory (as --export .)"}}},
    // The three views share their lines, given by the first.
    {&InputState::key1Down, {'1'}, "key_1", {{8, "1 / 3 / 7", ":Front / right / top view"}},
     {{7, "1, 3, 7", "front, right and top view (main row or keypad)"}}},
    {&InputState::key3Down, {'3'}, "key_3", {}, {}},
    {&InputState::key5Down, {'5'}, "key_5", {{9, "5", ":Perspective or orthographic"}},
     {{8, "5", "switch between perspective and orthographic projection"}}},
    {&InputState::key7Down, {'7'}, "key_7", {}, {}},
    {&InputState::frameDown, {'f'}, "key_f", {{15, "F / Home", ":Frame the selection / all"}},
     {{9, "F, Home", "frame the selected part and what hangs below it (F), or the\n"
                     "whole figure (Home, or F with nothing selected)"}}},
    {&InputState::iDown, {'i'}, "key_i", {{17, "I", ":IK drags on or off"}},
     {{12, "I", "switch IK drags on or off: a left drag moves the part's pivot\n"
                "and turns the parts above it; on the root, moves the figure;\n"
                "CTRL during the drag moves along the view; ALT during the\n"
                "drag of a hand or foot swings the elbow or knee about the\n"
                "shoulder-wrist (hip-ankle) line"}}},
    {&InputState::jDown, {'j'}, "key_j", {{18, "J", ":Joint limits on or off"}},
     {{13, "J", "switch the joint limits on or off"}}},
    {&InputState::pDown, {'p'}, "key_p",
     {{19, "P", ":Pin or unpin selection"}, {20, "[SHIFT]+P", ":Remove all pins"}},
     {{14, "P, SHIFT+P", "pin or unpin the selected part; remove all pins"}}},
    {&InputState::tabDown, {kKeyTab}, "tab", {{0, "Tab", ":Show/hide the tool panel"}},
     {{15, "Tab", "show or hide the tool panel"}}},
    {&InputState::homeDown, {kKeyHome}, "key_home", {}, {}},
    // Its line is the IK drag's (I), with CTRL's.
    {&InputState::altDown, {kKeyAlt}, "key_alt", {}, {}},
    {&InputState::oDown, {'o'}, "key_o", {{11, "O", ":Rotation rings: own axes/view axes/off"}},
     {{17, "O", "rotation rings on the selected part: its own axes, the view's\n"
                "axes, off; drag a ring to turn about that one axis"},
      {21, "CTRL+O", "open another figure with a file chooser"}}},
    {&InputState::xDown, {'x'}, "key_x", {{12, "X", ":Symmetry: mirror every change live"}},
     {{18, "X", "switch symmetry on or off: every pose change is mirrored onto\n"
                "the left/right counterpart (as M) in the same undo step"}}},
    // The four arrows share their lines, given by the first.
    {&InputState::leftArrowDown, {kKeyLeft}, "key_left",
     {{13, "Arrows", ":Turn selection 5 deg ([SHIFT]: 1 deg)"}},
     {{19, "Left/Right/Up/Down", "turn the selected part 5 degrees (SHIFT: 1) about the\n"
                                 "view's up axis (Left, Right) or right axis (Up, Down)"}}},
    {&InputState::rightArrowDown, {kKeyRight}, "key_right", {}, {}},
    {&InputState::upArrowDown, {kKeyUp}, "key_up", {}, {}},
    {&InputState::downArrowDown, {kKeyDown}, "key_down", {}, {}},
    {&InputState::pageUpDown, {kKeyPageUp}, "key_page_up",
     {{14, "PgUp/PgDn", ":Twist selection 5 deg ([SHIFT]: 1 deg)"}},
     {{20, "Page Up, Page Down", "twist the selected part 5 degrees (SHIFT: 1) about its own\n"
                                 "axis"}}},
    {&InputState::pageDownDown, {kKeyPageDown}, "key_page_down", {}, {}},
    {&InputState::gDown, {'g'}, "key_g", {{22, "G", ":Drop the figure to the floor"}},
     {{22, "G", "drop the figure onto the floor (its lowest point touches it)"}}},
};
inline constexpr int kKeyBindingCount = sizeof kKeyBindings / sizeof kKeyBindings[0];

// The binding whose keys include key; null for kKeyNone and keys without one.
const KeyBinding* FindKeyBinding(KeyCode key);

// Which help text a line belongs to.
enum class KeyHelpText { kOverlay, kUsage };
// That text's key lines in their places.
std::vector<KeyHelpLine> KeyHelpLines(KeyHelpText text);

inline constexpr bool InputState::*kMouseButtons[] = {
    &InputState::leftDown, &InputState::rightDown, &InputState::middleDown};
inline constexpr int kMouseButtonCount = sizeof kMouseButtons / sizeof kMouseButtons[0];

inline bool IsMouseButton(bool InputState::*flag) {
  for (bool InputState::*button : kMouseButtons) {
    if (flag == button) return true;
  }
  return false;
}

// Every held button and key of the InputState, for code that treats them all alike: the mouse
// buttons, then the keys in the bindings' order.
constexpr std::array<bool InputState::*, kMouseButtonCount + kKeyBindingCount> InputFlags() {
  std::array<bool InputState::*, kMouseButtonCount + kKeyBindingCount> flags{};
  for (int i = 0; i < kMouseButtonCount; ++i) flags[i] = kMouseButtons[i];
  for (int i = 0; i < kKeyBindingCount; ++i) flags[kMouseButtonCount + i] = kKeyBindings[i].flag;
  return flags;
}
inline constexpr auto kInputFlags = InputFlags();
inline constexpr int kInputFlagCount = static_cast<int>(kInputFlags.size());
// A level added to InputState without a binding would not be latched: the size (rounded up to
// the struct's alignment) tells most such additions.
static_assert(sizeof(InputState) ==
                  (3 * sizeof(int16_t) + kInputFlagCount * sizeof(bool) + alignof(InputState) -
                   1) / alignof(InputState) * alignof(InputState),
              "every bool of InputState belongs to a mouse button or a key binding");
