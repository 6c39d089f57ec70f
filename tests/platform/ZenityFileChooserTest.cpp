// zenity as file chooser, played by a fake zenity script on PATH: the arguments it is given
// (an argument vector, so a name with spaces or quotes stays one argument), the path it
// answers, a cancel, a failure, and no zenity at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ZenityFileChooser.h"
#include "support/FigureFiles.h"
#include "support/ScopedEnv.h"

namespace {
// Writes each argument on a line of $FAKE_ZENITY_ARGS, prints $FAKE_ZENITY_ANSWER and ends
// with $FAKE_ZENITY_STATUS.
const char* const kFakeZenity =
    "#!/bin/sh\n"
    ": > \"$FAKE_ZENITY_ARGS\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_ZENITY_ARGS\"; done\n"
    "[ -n \"$FAKE_ZENITY_ANSWER\" ] && printf '%s\\n' \"$FAKE_ZENITY_ANSWER\"\n"
    "exit \"${FAKE_ZENITY_STATUS:-0}\"\n";

struct FakeZenity {
  FakeZenity() {
    const std::string script = temp.Write("zenity", kFakeZenity);
    chmod(script.c_str(), 0755);
  }
  TempFolder temp;
  // Only the fake: sh itself is found by the script's first line.
  ScopedEnv path{"PATH", temp.path.c_str()};
  std::string argumentsFile = temp.Track("arguments");
  ScopedEnv arguments{"FAKE_ZENITY_ARGS", argumentsFile.c_str()};
  std::vector<std::string> Arguments() const {
    std::ifstream file(argumentsFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
};

// Polls until zenity has ended; the bound only keeps a broken chooser from hanging the test.
ChooserState Finished(ZenityFileChooser& chooser, std::string* path, std::string* error) {
  for (int i = 0; i < 30000; ++i) {
    const ChooserState state = chooser.Poll(path, error);
    if (state != ChooserState::kRunning) return state;
    usleep(1000);
  }
  return ChooserState::kRunning;
}

FileRequest SaveRequest() {
  FileRequest request;
  request.title = "Save the pose as";
  request.save = true;
  request.folder = "/figures/my \"best\" one";
  request.name = "Karvel.pose";
  request.filterName = "Pose files (.pose)";
  request.endings = {".pose"};
  return request;
}
}  // namespace

TEST(ZenityFileChooser, GivesTheRequestAsOneArgumentEach) {
  FakeZenity fake;
  ScopedEnv answer("FAKE_ZENITY_ANSWER", "/figures/my pose.pose");
  ScopedEnv status("FAKE_ZENITY_STATUS", "0");
  EXPECT_EQ(ZenityFileChooser::Find(), fake.temp.path + "/zenity");
  ZenityFileChooser chooser;
  std::string path, error;
  ASSERT_TRUE(chooser.Start(SaveRequest(), &error)) << error;
  EXPECT_EQ(Finished(chooser, &path, &error), ChooserState::kChosen) << error;
  EXPECT_EQ(path, "/figures/my pose.pose");
  const std::vector<std::string> expected = {
      "--file-selection", "--title=Save the pose as", "--save", "--confirm-overwrite",
      "--filename=/figures/my \"best\" one/Karvel.pose",
      "--file-filter=Pose files (.pose) | *.pose", "--file-filter=All files | *"};
  EXPECT_EQ(fake.Arguments(), expected);
  EXPECT_EQ(chooser.Poll(&path, &error), ChooserState::kIdle) << "the answer is given once";
}

TEST(ZenityFileChooser, CancelAndFailureAreToldApart) {
  FakeZenity fake;
  struct Row {
    const char* name;
    const char* status;
    const char* answer;
    ChooserState state;
    std::string error;
  };
  const Row rows[] = {
      {"cancelled", "1", nullptr, ChooserState::kCancelled, ""},
      {"nothing chosen", "0", nullptr, ChooserState::kCancelled, ""},
      {"failed", "5", nullptr, ChooserState::kFailed, "zenity ended with status 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedEnv status("FAKE_ZENITY_STATUS", row.status);
    ScopedEnv answer("FAKE_ZENITY_ANSWER", row.answer);
    ZenityFileChooser chooser;
    std::string path, error;
    FileRequest request;
    ASSERT_TRUE(chooser.Start(request, &error)) << error;
    EXPECT_EQ(Finished(chooser, &path, &error), row.state);
    EXPECT_EQ(path, "");
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(fake.Arguments(), (std::vector<std::string>{"--file-selection"}));
  }
}

TEST(ZenityFileChooser, WithoutZenityNothingStarts) {
  TempFolder empty;
  ScopedEnv path("PATH", empty.path.c_str());
  EXPECT_EQ(ZenityFileChooser::Find(), "");
  ZenityFileChooser chooser;
  std::string chosen, error;
  EXPECT_FALSE(chooser.Start(FileRequest(), &error));
  EXPECT_EQ(error, "zenity is not on PATH");
  EXPECT_EQ(chooser.Poll(&chosen, &error), ChooserState::kIdle);
}
