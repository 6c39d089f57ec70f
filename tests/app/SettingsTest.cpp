// The settings file: what a file gives, what a broken one gives (the defaults, one line), the
// written form read back, and where the file lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Settings.h"

namespace {
std::string TempPath(const char* name) { return testing::TempDir() + name; }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for one scope and gives the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name(name) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    if (had) previous = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had) {
      setenv(name, previous.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  const char* name;
  bool had = false;
  std::string previous;
};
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
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"empty", "", "no version line"},
      {"garbage", "\x7f" "ELF\x02\x01\x01", "line 1: not KEY=VALUE"},
      {"other section", "[other]\nversion=1\n", "line 1: unknown section [other]"},
      {"key before the section", "panel=1\n[karvel]\nversion=1\n",
       "line 1: a key before the [karvel] section"},
      {"newer version", "[karvel]\nversion=2\n", "line 2: version 2 is not 1"},
      {"bad flag", "[karvel]\nversion=1\npanel=yes\n", "line 3: panel must be 0 or 1"},
      {"bad lens", "[karvel]\nversion=1\nlens=-3\n", "line 3: lens must be a focal length in mm"},
      {"lens not a number", "[karvel]\nversion=1\nlens=35mm\n",
       "line 3: lens must be a focal length in mm"},
      {"no version", "[karvel]\npanel=1\n", "no version line"},
      {"odd sample count", "[karvel]\nversion=1\nsamples=3\n",
       "line 3: samples must be 0, 2, 4, 8 or 16"},
      {"sample count with text", "[karvel]\nversion=1\nsamples=4x\n",
       "line 3: samples must be 0, 2, 4, 8 or 16"},
      {"sample count missing", "[karvel]\nversion=1\nsamples=\n",
       "line 3: samples must be 0, 2, 4, 8 or 16"},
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
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(SettingsPath(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings(SettingsPath()), Settings());
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  }
}
