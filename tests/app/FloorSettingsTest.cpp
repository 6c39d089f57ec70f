// The floor's two switches in the settings file: read, written only when not the default, and
// a wrong value ignored with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Settings.h"

namespace {

// Each row goes from text to settings, back to text and into settings again, so reading and
// writing are checked against each other.
TEST(FloorSettings, TheSwitchesReadAndWriteBack) {
  struct Row {
    const char* name;
    const char* lines;
    bool keepOnFloor, floorGrid;
  };
  // The "absent" row fixes the defaults: keepOnFloor off, floorGrid on.
  const Row rows[] = {
      {"absent", "", false, true},
      {"both on", "keep_on_floor=1\nfloor_grid=1\n", true, true},
      {"keep only", "keep_on_floor=1\n", true, true},
      {"both off", "keep_on_floor=0\nfloor_grid=0\n", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings settings;
    std::string error;
    ASSERT_TRUE(ParseSettings(std::string("[karvel]\nversion=1\n") + row.lines, &settings, &error))
        << error;
    EXPECT_EQ(settings.keepOnFloor, row.keepOnFloor);
    EXPECT_EQ(settings.floorGrid, row.floorGrid);
    const std::string text = FormatSettings(settings);
    // The two conditions are opposite because the defaults are. For "both on" the text must hold a
    // keep_on_floor line but no floor_grid line; for "both off" it is the other way round.
    EXPECT_EQ(text.find("keep_on_floor=") != std::string::npos, row.keepOnFloor) << text;
    EXPECT_EQ(text.find("floor_grid=") != std::string::npos, !row.floorGrid) << text;
    // Starts from defaults, so a switch left out of the text must come back as its default for the
    // two to be equal.
    Settings again;
    ASSERT_TRUE(ParseSettings(text, &again, &error)) << error;
    EXPECT_TRUE(again == settings);
  }
}

TEST(FloorSettings, AWrongValueIsIgnoredWithItsLine) {
  Settings settings;
  std::string error;
  std::vector<std::string> ignored;
  // Parsing still succeeds: wrong values are reported through the last argument, and both switches
  // keep their defaults.
  ASSERT_TRUE(ParseSettings("[karvel]\nversion=1\nkeep_on_floor=yes\nfloor_grid=2\n", &settings,
                            &error, &ignored));
  EXPECT_FALSE(settings.keepOnFloor);
  EXPECT_TRUE(settings.floorGrid);
  // Stops the test on a wrong count, before the entries are indexed. They are expected in file
  // order.
  ASSERT_EQ(ignored.size(), 2u);
  EXPECT_NE(ignored[0].find("keep_on_floor must be 0 or 1"), std::string::npos) << ignored[0];
  EXPECT_NE(ignored[1].find("floor_grid must be 0 or 1"), std::string::npos) << ignored[1];
}

}  // namespace
