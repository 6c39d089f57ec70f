// The loading window without a display: closed dialogs ignore everything, --yes prints.
#include <gtest/gtest.h>

#include <string>

#include "platform/LogSink.h"
#include "platform/TerminalLog.h"
#include "support/ScopedSettings.h"
#include "ui/ProgressLogDialog.h"

namespace {
// Drives every operation once.
void Exercise(ProgressLogDialog& dialog) {
  dialog.Log("line %d", 1);
  dialog.SetRange(0, 100);
  dialog.SetPosition(50);
  // WaitForOk has to return at once on a dialog that is not open, or the test would hang here.
  dialog.WaitForOk();
}

}  // namespace

TEST(ProgressLogDialog, NeverOpenedOrClosedDoesNothing) {
  // Both answer modes are run because an open dialog prints its lines when the answer is true; one
  // that is not open must stay silent even then.
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    ScopedProgressAnswer mode(answer);
    ProgressLogDialog never;
    testing::internal::CaptureStdout();
    Exercise(never);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(never.IsOpen());
    EXPECT_TRUE(never.Lines().empty());
    EXPECT_EQ(never.RangeHigh(), 0);
    EXPECT_EQ(never.Position(), 0);

    ProgressLogDialog closed;
    closed.Open("Parsing XML");
    closed.Log("before");
    closed.WaitForOk();
    EXPECT_FALSE(closed.IsOpen());
    // Capturing starts only now: with answer true, "before" has already gone to standard output,
    // and it would spoil the check for silence.
    testing::internal::CaptureStdout();
    closed.Log("after");
    closed.SetRange(0, 7);
    closed.SetPosition(3);
    closed.WaitForOk();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Closing keeps the lines logged so far. The assertion ends the test before Lines()[0] could
    // read an empty list.
    ASSERT_EQ(closed.Lines().size(), 1u);
    EXPECT_EQ(closed.Lines()[0], "before");
    EXPECT_EQ(closed.Position(), 0);
  }
}

TEST(ProgressLogDialog, AnswerForUserPrintsLinesInOrder) {
  ScopedProgressAnswer mode(true);
  ProgressLogDialog dialog;
  testing::internal::CaptureStdout();
  dialog.Open("Parsing XML");
  dialog.Log("Open file %s", "Karvel.xml");
  dialog.SetRange(0, 10);
  dialog.SetPosition(4);
  dialog.Log("Setup hierarchy...");
  EXPECT_EQ(dialog.RangeHigh(), 10);
  EXPECT_EQ(dialog.Position(), 4);
  EXPECT_FALSE(dialog.OkEnabled());
  dialog.WaitForOk();
  // Only logged lines are printed, each with a newline added; the title, range and position leave
  // no trace.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Open file Karvel.xml\nSetup hierarchy...\n");
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_FALSE(dialog.HasWindow());
}

TEST(ProgressLogDialog, WithoutContextOpensNoWindowAndStaysSilent) {
  ProgressLogDialog dialog;
  testing::internal::CaptureStdout();
  dialog.Open("Loading Obj...");
  dialog.Log("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_FALSE(dialog.HasWindow());
  // The line is kept even though it was neither printed nor shown.
  ASSERT_EQ(dialog.Lines().size(), 1u);
}

TEST(ProgressLogDialog, LongLinesAreCutNotOverflowed) {
  ProgressLogDialog dialog;
  dialog.Open("test");
  std::string longText(5000, 'x');
  dialog.Log("%s|%s", longText.c_str(), longText.c_str());
  ASSERT_EQ(dialog.Lines().size(), 1u);
  // The formatted text would be 5000 + 1 + 5000 = 10001 characters. The first 1023 are kept, so
  // the cut falls before the '|'.
  EXPECT_EQ(dialog.Lines()[0], std::string(1023, 'x'));
}

TEST(ProgressLogDialog, SetRangeResetsPosition) {
  ProgressLogDialog dialog;
  dialog.Open("test");
  dialog.SetRange(0, 10);
  dialog.SetPosition(8);
  dialog.SetRange(5, 20);
  // The position goes back to 0, not to the new low end 5, so it can lie below the range.
  EXPECT_EQ(dialog.Position(), 0);
  EXPECT_EQ(dialog.RangeLow(), 5);
}

TEST(ProgressLogDialog, AnswerForUserPrintsAsTheTerminalLog) {
  ScopedProgressAnswer mode(true);
  // Longer than the 1023 characters a dialog line keeps, so the comparison also covers how both
  // sinks print an overlong line.
  const std::string longText(2000, 'y');
  auto feed = [&](LogSink& log) {
    log.Open("Loading Obj...");
    log.Log("Parsing \"%s\"...", "b.obj");
    log.SetRange(0, 9);
    log.SetPosition(9);
    log.Log("%s", longText.c_str());
    log.WaitForOk();
  };
  ProgressLogDialog dialog;
  TerminalLog terminal;
  testing::internal::CaptureStdout();
  feed(dialog);
  const std::string fromDialog = testing::internal::GetCapturedStdout();
  // GoogleTest allows one stdout capture at a time, so the first is read out before the second
  // begins.
  testing::internal::CaptureStdout();
  feed(terminal);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), fromDialog);
  // rfind from position 0 can match only at the start. This keeps two empty outputs from passing
  // as equal.
  EXPECT_EQ(fromDialog.rfind("Parsing \"b.obj\"...\n", 0), 0u);
}

TEST(ProgressLogDialog, MakeWindowGivesAClosedDialog) {
  LogSink* made = ProgressLogDialog::MakeWindow();
  ProgressLogDialog* dialog = dynamic_cast<ProgressLogDialog*>(made);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->IsOpen());
  // The caller owns the returned sink and deletes it through the base pointer.
  delete made;
}
