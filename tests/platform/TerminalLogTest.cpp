// The terminal log: lines on standard output in order, one line end each, the progress silent.
#include <gtest/gtest.h>

#include <string>

#include "platform/LogSink.h"
#include "platform/TerminalLog.h"

TEST(TerminalLog, PrintsEachLineAndNothingForTheProgress) {
  TerminalLog log;
  testing::internal::CaptureStdout();
  log.Open("Loading Obj...");
  log.Log("Parsing \"%s\"...", "a.obj");
  log.SetRange(0, 100);
  log.SetPosition(40);
  log.Line("");
  log.Log("Time for loading:%i msec", 7);
  log.WaitForOk();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsing \"a.obj\"...\n\nTime for loading:7 msec\n");
}

TEST(TerminalLog, LongLinesAreCutAtTheLineLimit) {
  TerminalLog log;
  const std::string name(3000, 'n');
  testing::internal::CaptureStdout();
  log.Log("Parsing obj: \"%s\"...", name.c_str());
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(printed.size(), LogSink::kLineLimit);  // the cut line and its line end
  EXPECT_EQ(printed.substr(0, 14), "Parsing obj: \"");
  EXPECT_EQ(printed.back(), '\n');
}
