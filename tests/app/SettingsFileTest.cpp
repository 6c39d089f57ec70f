// The settings file over a session: a file that was not read stays byte for byte as it was
// (mode and kind included) whatever the session changed; a file that was read is written
// back with the keys it did not know; each case says so in one line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/SettingsFile.h"

namespace {
// The result of mkdir is ignored because the folder may be left from an earlier run. Its files may
// be there too, so each test removes or overwrites settings.ini first.
std::string FolderFor(const char* name) {
  const std::string folder = testing::TempDir() + "karvel_settings_file_" + name;
  mkdir(folder.c_str(), 0700);
  return folder;
}

// Gives an empty string for a file that can't be opened, without reporting it.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts line ends, so a message without its final newline counts as 0 lines.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// What the session changed: every setting the program writes.
Settings Changed(Settings settings) {
  // Flipped rather than set, so the result differs from the settings passed in, whatever they
  // held, and SaveIfChanged has a change to act on.
  settings.panelShown = !settings.panelShown;
  settings.lens = 85.0f;
  settings.AddRecentFigure("/figures/new.xml");
  return settings;
}
}  // namespace

TEST(SettingsFile, AFileNotReadIsNeverWritten) {
  enum Kind { kText, kLarge, kFifo };
  struct Row {
    const char* name;
    Kind kind;
    std::string text;
    mode_t mode;
    const char* why;  // in the line and in NotSaved
  };
  const std::string newer =
      "# Karvel settings; written by the program, read at start-up.\n[karvel]\nversion=2\n"
      "panel=1\ntheme=dark\nrecent=/a.xml\nrecent=/b.xml\n";
  // The text with a NUL gives its length, 9 + 10 + 8 = 27 bytes, as it would otherwise end at the
  // NUL. "\x7f" stands apart from "ELF" because E is a hex digit and would join the escape.
  const Row rows[] = {
      {"a newer version with its keys and recent list", kText, newer, 0640,
       "line 3: version 2 is not 1"},
      {"unreadable", kText, newer, 0000, "can't open"},
      {"garbage", kText, "\x7f" "ELF\x02\x01\x01\n", 0644, "line 1: not KEY=VALUE"},
      {"a NUL byte", kText, std::string("[karvel]\nversion=1\npanel=\0\n", 27), 0600,
       "line 3: not a text file"},
      {"no version line", kText, "[karvel]\npanel=1\n", 0644, "no version line"},
      {"another section", kText, "[other]\nversion=1\n", 0644, "line 1: unknown section [other]"},
      {"100 MB", kLarge, "", 0644, "larger than"},
      {"a FIFO", kFifo, "", 0600, "not a regular file"},
  };
  const std::string folder = FolderFor("not_read");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = folder + "/settings.ini";
    // A FIFO or file left at this path would make mkfifo fail, and opening an old FIFO for writing
    // would wait for a reader.
    std::remove(path.c_str());
    if (row.kind == kFifo) {
      ASSERT_EQ(mkfifo(path.c_str(), row.mode), 0);
    } else {
      std::ofstream(path, std::ios::binary) << row.text;
      if (row.kind == kLarge) {
        // Extends the empty file with zero bytes, without writing 100 MB from here.
        ASSERT_EQ(truncate(path.c_str(), 100 * 1024 * 1024), 0);
      }
    }
    // Set after the text is written, since mode 0000 would keep the stream from opening the file.
    // It also undoes what the umask took from the mode.
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
    // Root can read a file of mode 000, so for such a user the row can't be set up and is passed
    // over with a note.
    if (row.mode == 0 && access(path.c_str(), R_OK) == 0) {
      std::printf("skipped \"%s\": this user reads a file of mode 000\n", row.name);
      chmod(path.c_str(), 0600);
      continue;
    }
    struct stat before;
    // stat needs no read permission on the file and does not open it, so it works for mode 0000
    // and for the FIFO.
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    SettingsFile file;
    testing::internal::CaptureStderr();
    // Nothing writes to the FIFO, so a Load that opened it in blocking mode would hang the test
    // here.
    file.Load(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(said), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(row.why), std::string::npos) << said;
    EXPECT_NE(said.find("will not be saved"), std::string::npos) << said;
    EXPECT_NE(file.NotSaved().find(row.why), std::string::npos) << file.NotSaved();
    EXPECT_EQ(file.Read(), Settings()) << "the defaults hold for the session";

    std::string error;
    // Leaving the file alone counts as success: the call returns true although the change is not
    // stored.
    EXPECT_TRUE(file.SaveIfChanged(Changed(file.Read()), &error)) << error;
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // Writing a new file and renaming it over the old one would change the inode, even with equal
    // contents.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a new one in its place";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    // Lets ReadAll open the file of mode 0000; it must come after st_mode is compared.
    chmod(path.c_str(), 0600);
    // Reading the FIFO would block, and the large file is checked by its size alone.
    if (row.kind == kText) {
      EXPECT_EQ(ReadAll(path), row.text);
    }
  }
}

TEST(SettingsFile, AReadFileIsWrittenBackWithTheKeysItDidNotKnow) {
  const std::string path = FolderFor("read") + "/settings.ini";
  // The temporary stream is closed at the end of the statement, so Load finds the whole text on
  // disk.
  std::ofstream(path, std::ios::binary)
      << "[karvel]\nversion=1\nzoom=3\nsamples=5\nrecent=/a.xml\ntheme=dark\n";
  SettingsFile file;
  testing::internal::CaptureStderr();
  file.Load(path);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "Karvel: settings file \"" + path +
                      "\" line 4: samples must be 0, 2, 4, 8 or 16: the value is ignored\n");
  EXPECT_EQ(file.NotSaved(), "");
  EXPECT_EQ(file.Read().samples, -1);
  ASSERT_EQ(file.Read().recentFigures, std::vector<std::string>{"/a.xml"});

  std::string error;
  ASSERT_TRUE(file.SaveIfChanged(Changed(file.Read()), &error)) << error;
  const std::string written = ReadAll(path);
  // In the file read, samples and recent stood between these two keys. Unknown keys are written
  // together, in their old order.
  EXPECT_NE(written.find("\nzoom=3\ntheme=dark\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("samples"), std::string::npos) << "written sound: " << written;
  SettingsFile again;
  testing::internal::CaptureStderr();
  again.Load(path);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Read() must still give what Load found, even after the save. If it gave the saved settings,
  // Changed would flip panelShown a second time and the two would differ.
  EXPECT_EQ(again.Read(), Changed(file.Read()));
}

// A file with nothing in it has nothing to lose: it is filled like a missing one.
TEST(SettingsFile, AnEmptyOrMissingFileIsWritten) {
  const std::string folder = FolderFor("empty");
  // A null pointer stands for no file at all. Blanks and line ends alone count as empty, unlike a
  // file with keys but no version line, which is kept as it is.
  const char* const texts[] = {"", " \n\n", nullptr};
  for (const char* text : texts) {
    SCOPED_TRACE(text ? "empty" : "missing");
    const std::string path = folder + "/settings.ini";
    std::remove(path.c_str());
    if (text) {
      std::ofstream(path, std::ios::binary) << text;
    }
    SettingsFile file;
    testing::internal::CaptureStderr();
    file.Load(path);
    // The line is said here too, but NotSaved stays empty, and that is what tells a file that may
    // be filled from one that must be left alone.
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()), 1);
    EXPECT_EQ(file.NotSaved(), "");
    std::string error;
    ASSERT_TRUE(file.SaveIfChanged(Changed(Settings()), &error)) << error;
    EXPECT_EQ(LoadSettings(path, true), Changed(Settings()));
  }
}
