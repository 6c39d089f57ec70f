// The main window headless: the program's screenshot run, and window creation in-process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/Png.h"
#include "platform/Video.h"
#include "support/NoFloorGrid.h"
#include "support/RunCommand.h"
#include "support/ScopedSettings.h"
#include "ui/StatusLine.h"
#include "ui/ProgressLogDialog.h"

namespace {

ClientSize ExpectedClientSize() {
  int width = 0;
  int height = 0;
  EXPECT_TRUE(InitVideo());
  EXPECT_TRUE(GetScreenSize(&width, &height));
  ShutdownVideo();
  return ClientSizeForScreenHeight(height);
}
}  // namespace

// No figure in the working folder: an empty scene, white except for the help overlay's three
// header lines at the top left and the status line along the bottom.
TEST(Karvel, ScreenshotRunWritesAWhiteClientArea) {
  ClientSize expected = ExpectedClientSize();
  std::string path = testing::TempDir() + "karvel_screenshot_white.png";
  std::remove(path.c_str());
  std::string output;
  NoFloorGridSettings noGrid;  // the floor's own white
  std::string command = noGrid.Prefix() + KARVEL_BINARY + " --yes --frames 3 --screenshot " +
                        path + " no-such-figure.xml";
  int status = RunCommand(command, &output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("multisample: "), std::string::npos) << output;

  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPng(path.c_str(), &width, &height, &rgb));
  EXPECT_EQ(width, expected.width);
  EXPECT_EQ(height, expected.height);
  const int overlayBottom = 60;
  const int statusTop = height - static_cast<int>(StatusLine::kHeight);
  size_t notWhite = 0;
  for (size_t i = 3 * overlayBottom * width; i < 3u * statusTop * width; ++i) {
    notWhite += rgb[i] != 255;
  }
  EXPECT_EQ(notWhite, 0u);
  size_t statusDrawn = 0;
  for (size_t i = 3u * statusTop * width; i < rgb.size(); ++i) statusDrawn += rgb[i] != 255;
  EXPECT_GT(statusDrawn, 100u) << "the status line is drawn";
}

TEST(Karvel, UnwritableScreenshotGivesStatus1) {
  std::string output;
  std::string command = std::string(KARVEL_BINARY) +
                        " --yes --frames 1 --screenshot /nonexistent-folder/out.png 2>&1";
  EXPECT_EQ(RunCommand(command, &output), 1);
  EXPECT_NE(output.find("cannot write \"/nonexistent-folder/out.png\""), std::string::npos)
      << output;
}

TEST(Karvel, BadCommandLineGivesUsageAndStatus2) {
  std::string output;
  EXPECT_EQ(RunCommand(std::string(KARVEL_BINARY) + " --no-such-option 2>&1", &output), 2);
  EXPECT_NE(output.find("unknown option \"--no-such-option\""), std::string::npos) << output;
  EXPECT_NE(output.find("usage: karvel"), std::string::npos) << output;
}

TEST(MainWindowGL, CreatesTheWindowWithAContextAndNoQuitRequest) {
  ClientSize expected = ExpectedClientSize();
  ASSERT_TRUE(InitVideo());
  InputState input;
  InstallMainWindowEvents(&input);
  ASSERT_TRUE(CreateMainWindow());
  Application* app = Application::Instance();
  EXPECT_EQ(app->clientWidth, expected.width);
  EXPECT_EQ(app->clientHeight, expected.height);
  EXPECT_FLOAT_EQ(app->aspect, 4.0f / 3.0f);
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_EQ(MainWindowId(), GLWindowId(mainWindow));
  // The context in use is the main window's and reports what it was granted.
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  EXPECT_EQ(CurrentGLSamples(), mainWindowSamples);
  // Replacing the first window must not have asked the program to quit.
  HandlePendingEvents();
  EXPECT_FALSE(QuitRequested());

  // No figure in the working folder: the scene is empty, and nothing may wait for a user.
  ScopedAnswersForUser answers;
  app->Init(Options());
  app->Render();
  unsigned char pixel[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(app->clientWidth / 2, app->clientHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 255);
  Application::Shutdown();
  InstallMainWindowEvents(nullptr);
  DestroyGLWindow(mainWindow);
  mainWindow = nullptr;
  ShutdownVideo();
}

TEST(Png, WritesRowsBottomUpAndReadsThemTopDown) {
  // 2 x 2: the bottom row in memory first, as GL reads it.
  const unsigned char bottomUp[] = {10, 20, 30, 40, 50, 60,     // bottom row
                                    70, 80, 90, 100, 110, 120};  // top row
  std::string path = testing::TempDir() + "karvel_png_rows.png";
  ASSERT_TRUE(WritePng(path.c_str(), 2, 2, bottomUp, true));
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPng(path.c_str(), &width, &height, &rgb));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(rgb, (std::vector<unsigned char>{70, 80, 90, 100, 110, 120, 10, 20, 30, 40, 50, 60}));
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 2, 2, bottomUp, true));
  EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png", &width, &height, &rgb));
}
