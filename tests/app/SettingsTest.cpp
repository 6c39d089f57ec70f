// The settings file's text: what a file gives, what a broken one gives (the defaults, one
// line), what a wrong value costs, the written form read back, and where the file lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "support/ScopedEnv.h"

namespace {
// The path is always the same for a given name, so a file from an earlier run can still be there.
// Each test uses its own names.
std::string TempPath(const char* name) { return testing::TempDir() + name; }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST(Settings, AFileGivesItsValues) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(ParseSettings(
      "# comment\n[karvel]\nversion = 1\npanel=1\nlens=85\nclose_loading_window=1\n"
      "recent=/a/b.xml\nrecent=/c d/e=f.xml\nfuture_key=whatever\nsamples=0\n",
      &settings, &error))
      << error;
  EXPECT_TRUE(settings.panelShown);
  EXPECT_EQ(settings.lens, 85.0f);
  EXPECT_TRUE(settings.closeLoadingWindow);
  EXPECT_EQ(settings.samples, 0) << "0 is a limit (none), not the default";
  ASSERT_EQ(settings.recentFigures.size(), 2u);
  EXPECT_EQ(settings.recentFigures[1], "/c d/e=f.xml") << "the value runs to the end of line";
}

TEST(Settings, BrokenFilesAreRefusedWithTheirLine) {
  struct Row {
    const char* name;
    std::string text;
    const char* error;
  };
  const Row rows[] = {
      {"empty", "", "no version line"},
      {"garbage", "\x7f" "ELF\x02\x01\x01", "line 1: not KEY=VALUE"},
      {"other section", "[other]\nversion=1\n", "line 1: unknown section [other]"},
      {"key before the section", "panel=1\n[karvel]\nversion=1\n",
       "line 1: a key before the [karvel] section"},
      {"newer version", "[karvel]\nversion=2\n", "line 2: version 2 is not 1"},
      {"no version", "[karvel]\npanel=1\n", "no version line"},
      {"a text version", "[karvel]\nversion=one\n", "line 2: version one is not 1"},
      {"a NUL byte", std::string("[karvel]\nversion=1\npa\0nel=1\n", 28),
       "line 3: not a text file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings settings;
    settings.lens = 24.0f;
    std::string error;
    EXPECT_FALSE(ParseSettings(row.text, &settings, &error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(settings.lens, 24.0f) << "left as it was";
  }
}

// A wrong value in a file of this form and version costs that value only: the rest is read,
// and the line says which value and why.
TEST(Settings, AWrongValueIsIgnoredWithItsLine) {
  struct Row {
    const char* name;
    const char* line;
    const char* ignored;
  };
  const Row rows[] = {
      {"bad flag", "panel=yes", "line 4: panel must be 0 or 1"},
      {"bad flag of the loading window", "close_loading_window=2",
       "line 4: close_loading_window must be 0 or 1"},
      {"bad lens", "lens=-3", "line 4: lens must be a focal length in mm"},
      {"lens not a number", "lens=35mm", "line 4: lens must be a focal length in mm"},
      {"odd sample count", "samples=3", "line 4: samples must be 0, 2, 4, 8 or 16"},
      {"sample count with text", "samples=4x", "line 4: samples must be 0, 2, 4, 8 or 16"},
      {"sample count missing", "samples=", "line 4: samples must be 0, 2, 4, 8 or 16"},
      {"recent without a path", "recent=", "line 4: recent without a path"},
      {"panel width not a number", "panel_width=wide", "line 4: panel_width must be a width in pixels"},
      {"panel width too small", "panel_width=3", "line 4: panel_width must be a width in pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings settings;
    std::string error;
    std::vector<std::string> ignored;
    ASSERT_TRUE(ParseSettings(std::string("[karvel]\nversion=1\nrecent=/a.xml\n") + row.line +
                                  "\nfuture=1\n",
                              &settings, &error, &ignored))
        << error;
    EXPECT_EQ(ignored, std::vector<std::string>{row.ignored});
    Settings expected;
    expected.recentFigures = {"/a.xml"};
    expected.otherKeys = {"future=1"};
    EXPECT_EQ(settings, expected) << "the wrong value leaves its default, the rest is read";
  }
}

// Keys of a newer program are written back as they came, in their order, after ours.
TEST(Settings, UnknownKeysAreWrittenBackInTheirOrder) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(ParseSettings("[karvel]\nzoom = 3\nversion=1\ntheme=dark\npanel=1\nalpha=x=y\n",
                            &settings, &error))
      << error;
  const std::vector<std::string> expected = {"zoom = 3", "theme=dark", "alpha=x=y"};
  EXPECT_EQ(settings.otherKeys, expected);
  const std::string written = FormatSettings(settings);
  EXPECT_NE(written.find("zoom = 3\ntheme=dark\nalpha=x=y\n"), std::string::npos) << written;
  Settings again;
  ASSERT_TRUE(ParseSettings(written, &again, &error)) << error;
  EXPECT_EQ(again, settings);
}

TEST(Settings, MissingEmptyAndGarbageFilesGiveTheDefaultsAndOneLine) {
  const std::string garbage = TempPath("karvel_settings_garbage.ini");
  WriteFile(garbage, std::string("\0\1\2 not settings\n", 18));
  const std::string empty = TempPath("karvel_settings_empty.ini");
  WriteFile(empty, "");
  const std::string folder = testing::TempDir();
  const std::string paths[] = {TempPath("karvel_settings_missing.ini"), empty, garbage, folder};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStderr();
    const Settings settings = LoadSettings(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings, Settings());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    // Read before the window exists, the file says nothing: the later reading says it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings(path, true), Settings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// The default tries are not written down as a limit, and a user's limit stays in the file.
TEST(Settings, TheSampleLimitIsWrittenOnlyWhenSet) {
  Settings settings;
  EXPECT_EQ(FormatSettings(settings).find("samples"), std::string::npos);
  for (int samples : {0, 16}) {
    settings.samples = samples;
    Settings read;
    std::string error;
    ASSERT_TRUE(ParseSettings(FormatSettings(settings), &read, &error)) << error;
    EXPECT_EQ(read.samples, samples);
  }
}

TEST(Settings, WhatIsWrittenReadsBack) {
  Settings settings;
  settings.panelShown = true;
  settings.lens = 50.0f;
  settings.samples = 2;
  for (int i = 0; i < 7; ++i) settings.AddRecentFigure("/figures/" + std::to_string(i) + ".xml");
  // Opening one again moves it to the front instead of repeating it.
  settings.AddRecentFigure("/figures/4.xml");
  const std::vector<std::string> expected = {"/figures/4.xml", "/figures/6.xml",
                                             "/figures/5.xml", "/figures/3.xml",
                                             "/figures/2.xml"};
  EXPECT_EQ(settings.recentFigures, expected);

  const std::string path = TempPath("karvel_settings_home/karvel/deeper/settings.ini");
  std::string error;
  ASSERT_TRUE(SaveSettings(path, settings, &error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSettings(path), settings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The panel's width and sections: what the user left is read back as it was written, and a
// file without them gives the defaults (no lines written for them).
TEST(Settings, ThePanelsWidthAndSectionsReadBack) {
  Settings settings;
  settings.panelWidth = 420.0f;
  settings.panelOpen = {"Figure", "Named poses"};
  settings.panelClosed = {"Light", "Selected part"};
  const std::string text = FormatSettings(settings);
  EXPECT_NE(text.find("\npanel_width=420\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npanel_open=Figure,Named poses\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\npanel_closed=Light,Selected part\n"), std::string::npos) << text;
  Settings read;
  std::string error;
  ASSERT_TRUE(ParseSettings(text, &read, &error)) << error;
  EXPECT_EQ(read, settings);
  // Every section closed is a choice too.
  settings.panelOpen.clear();
  ASSERT_TRUE(ParseSettings(FormatSettings(settings), &read, &error)) << error;
  EXPECT_EQ(read, settings);

  const std::string plain = FormatSettings(Settings{});
  EXPECT_EQ(plain.find("panel_"), std::string::npos) << plain;
  ASSERT_TRUE(ParseSettings("[karvel]\nversion=1\npanel_open= Figure , ,View\n", &read, &error));
  EXPECT_EQ(read.panelOpen, (std::vector<std::string>{"Figure", "View"}));
}

// A recent path is written when it reads back as itself (a carriage return inside it does),
// and left out when it would read back as another path.
TEST(Settings, ARecentPathIsWrittenOnlyWhenItReadsBackAsItself) {
  Settings settings;
  settings.recentFigures = {"/a\rb.xml", "/line\nbreak.xml", "/space at end.xml ", " /lead.xml",
                            "/c.xml"};
  Settings read;
  std::string error;
  ASSERT_TRUE(ParseSettings(FormatSettings(settings), &read, &error)) << error;
  const std::vector<std::string> expected = {"/a\rb.xml", "/c.xml"};
  EXPECT_EQ(read.recentFigures, expected);
}

TEST(Settings, TheFileLivesUnderXdgConfigHomeElseHome) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(SettingsPath(), "/cfg/karvel/settings.ini");
  }
  {
    // A relative XDG path is not to be used.
    ScopedEnv config("XDG_CONFIG_HOME", "relative");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(SettingsPath(), "/home/u/.config/karvel/settings.ini");
  }
  {
    // With neither variable set there is no place for the file and the path is empty. Loading from
    // it still gives the defaults, and says so on stderr.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(SettingsPath(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings(SettingsPath()), Settings());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  }
}
