// What a figure leaves behind: deleting one gives back everything it held (a second figure
// opened in the same process does not pile up on the first), and the end of the process
// frees it all whenever a leak checker watches.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

#include "hierarchy/XMLHierarchy.h"
#include "platform/ExitCleanup.h"
#include "support/LoggedFigure.h"
#include "support/RunCommand.h"

namespace {
const std::string kMannequin = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";

// Heap bytes handed out and not given back, over every thread's heap.
double HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

bool SanitizerBuild() {
#if defined(KARVEL_SANITIZER_BUILD)
  return true;
#else
  return false;
#endif
}
}  // namespace

// Under the sanitizers the leak checker sees the whole test program; elsewhere the heap in
// use after opening and deleting a figure twice must come back to where the first left it.
TEST(FigureRelease, DeletingAFigureGivesBackWhatItHeld) {
  auto openAndDelete = [] {
    XMLHierarchy* figure = new LoggedFigure(kMannequin.c_str());
    EXPECT_NE(figure->root, nullptr);
    const double held = HeapInUse();
    delete figure;
    return held;
  };
  openAndDelete();  // the first figure also starts the worker threads, which stay
  const double before = HeapInUse();
  const double held = openAndDelete();
  const double between = HeapInUse();
  openAndDelete();
  const double after = HeapInUse();
  if (SanitizerBuild()) GTEST_SKIP() << "the leak checker judges this build";
  const double figureSize = held - before;
  ASSERT_GT(figureSize, 100000.0) << "the mannequin should hold more than 100 kB";
  EXPECT_LT(between - before, figureSize / 10);
  EXPECT_LT(after - before, figureSize / 10);
}

// The shortcut at exit is for runs nobody checks for leaks.
TEST(FigureRelease, ExitFreesTheFigureWhenALeakCheckerWatches) {
  if (SanitizerBuild()) {
    EXPECT_TRUE(FreeAtExit());
  } else if (!std::getenv("KARVEL_FREE_AT_EXIT") && !std::getenv("LD_PRELOAD")) {
    EXPECT_FALSE(FreeAtExit());
  }
  // Either way out, the run reports the same and ends cleanly; in a sanitizer build a figure
  // left behind would be a leak report and a failing status.
  for (const char* free : {"0", "1"}) {
    SCOPED_TRACE(free);
    std::string output;
    const std::string command = std::string("env -u DISPLAY KARVEL_FREE_AT_EXIT=") + free + " '" +
                                KARVEL_BINARY + "' --info '" + kMannequin + "' 2>&1";
    EXPECT_EQ(RunCommand(command, &output), 0) << output.substr(0, 4000);
    EXPECT_NE(output.find("model pelvis"), std::string::npos) << output.substr(0, 4000);
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output.substr(0, 4000);
  }
}
