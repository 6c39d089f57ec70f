// The key bindings table: one row per level, names and keys used once, help lines in place.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/KeyBindings.h"

TEST(KeyBindings, EachLevelNameAndKeyBelongsToOneRow) {
  std::set<std::string> names;
  std::set<KeyCode> keys;
  for (const KeyBinding& binding : kKeyBindings) {
    SCOPED_TRACE(binding.recordingName);
    EXPECT_TRUE(names.insert(binding.recordingName).second);
    EXPECT_FALSE(IsMouseButton(binding.flag));
    EXPECT_NE(binding.keys[0], kKeyNone);
    for (KeyCode key : binding.keys) {
      if (key == kKeyNone) continue;
      EXPECT_TRUE(keys.insert(key).second) << key;
      EXPECT_EQ(FindKeyBinding(key), &binding);
    }
    for (const KeyBinding& other : kKeyBindings) {
      if (&other != &binding) {
        EXPECT_NE(other.flag, binding.flag) << other.recordingName;
      }
    }
  }
}

TEST(KeyBindings, KeysWithoutARowFindNone) {
  for (KeyCode key : {kKeyNone, KeyCode{'2'}, KeyCode{'a'}, FunctionKey(3)}) {
    EXPECT_EQ(FindKeyBinding(key), nullptr) << key;
  }
}

// The flags that code treating every level alike walks: the three buttons, then each key once.
TEST(KeyBindings, InputFlagsAreTheButtonsAndTheKeys) {
  ASSERT_EQ(kInputFlagCount, 3 + kKeyBindingCount);
  EXPECT_EQ(kInputFlags[0], &InputState::leftDown);
  EXPECT_EQ(kInputFlags[1], &InputState::rightDown);
  EXPECT_EQ(kInputFlags[2], &InputState::middleDown);
  for (int i = 0; i < kKeyBindingCount; ++i) EXPECT_EQ(kInputFlags[3 + i], kKeyBindings[i].flag);
  EXPECT_TRUE(IsMouseButton(&InputState::middleDown));
  EXPECT_FALSE(IsMouseButton(&InputState::f11Down));
}

// Each help text's lines take the places 0, 1, 2, ... once each, so none is lost or doubled.
TEST(KeyBindings, HelpLinesFillTheirPlaces) {
  for (KeyHelpText text : {KeyHelpText::kOverlay, KeyHelpText::kUsage}) {
    SCOPED_TRACE(text == KeyHelpText::kOverlay ? "overlay" : "usage");
    const std::vector<KeyHelpLine> lines = KeyHelpLines(text);
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].place, static_cast<int>(i)) << lines[i].keys;
      EXPECT_NE(lines[i].keys[0], '\0');
      EXPECT_NE(lines[i].action[0], '\0');
    }
  }
  EXPECT_EQ(KeyHelpLines(KeyHelpText::kOverlay).size(), 23u);
  EXPECT_EQ(KeyHelpLines(KeyHelpText::kUsage).size(), 23u);
}
