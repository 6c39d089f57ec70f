// The client size chosen from the screen height, and the mouse conversion of the Application.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"

#include <vector>

// Checks the window's size and multisample choices as plain functions, then the conversion from
// window pixels to normalised device coordinates. The Application tests share the global
// inputState and set clientWidth and clientHeight by hand, since the conversion divides by them.
// MouseNdc takes its position from that global, while ScreenToNdc is given one.
TEST(MainWindow, ClientSizeFollowsTheScreenHeight) {
  struct Row {
    int screenHeight, width, height;
  };
  // Each step is tested on both sides: a height of 480 still gives 400x300 and 481 gives 640x480.
  // Above 768 the size stays at 1024x768, even for 2160.
  const Row rows[] = {{0, 400, 300},    {480, 400, 300},  {481, 640, 480},  {600, 640, 480},
                      {601, 800, 600},  {768, 800, 600},  {769, 1024, 768}, {1024, 1024, 768},
                      {2160, 1024, 768}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.screenHeight);
    ClientSize size = ClientSizeForScreenHeight(row.screenHeight);
    EXPECT_EQ(size.width, row.width);
    EXPECT_EQ(size.height, row.height);
  }
}

TEST(MainWindow, SampleTriesStopAtTheLargestCountAskedFor) {
  struct Row {
    int maxSamples;
    std::vector<int> tries;
  };
  const Row rows[] = {{-1, {16, 8, 4, 2}}, {16, {16, 8, 4, 2}}, {8, {8, 4, 2}},
                      {4, {4, 2}},         {2, {2}},            {0, {}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.maxSamples);
    EXPECT_EQ(SampleTries(row.maxSamples), row.tries);
  }
}

TEST(Application, ScreenToNdcMapsCornersAndCentre) {
  Application app(inputState);
  app.clientWidth = 1024;
  app.clientHeight = 768;
  struct Row {
    int16_t x, y;
    float ndcX, ndcY;
  };
  // Pixel y grows downwards and NDC y upwards: (256, 576) gives 2*256/1024 - 1 = -0.5 and 1 -
  // 2*576/768 = -0.5. The last row lies outside the client area and must not be clamped.
  const Row rows[] = {{0, 0, -1.0f, 1.0f},       {1024, 768, 1.0f, -1.0f},
                      {1024, 0, 1.0f, 1.0f},     {0, 768, -1.0f, -1.0f},
                      {512, 384, 0.0f, 0.0f},    {256, 576, -0.5f, -0.5f},
                      {-512, 1152, -2.0f, -2.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    V2D ndc = app.ScreenToNdc(row.x, row.y);
    EXPECT_EQ(ndc.x, row.ndcX);
    EXPECT_EQ(ndc.y, row.ndcY);
  }
}

TEST(Application, ScreenToNdcOnAnOddSize) {
  Application app(inputState);
  app.clientWidth = 400;
  app.clientHeight = 300;
  V2D ndc = app.ScreenToNdc(1, 299);
  EXPECT_FLOAT_EQ(ndc.x, -0.995f);
  EXPECT_FLOAT_EQ(ndc.y, static_cast<float>(1.0L - 598.0L / 300.0L));
}

TEST(Application, MouseNdcReadsTheInputState) {
  Application app(inputState);
  app.clientWidth = 800;
  app.clientHeight = 600;
  // The global is put back before the checks, so later tests find it unchanged.
  InputState saved = inputState;
  inputState.mouseX = 600;
  inputState.mouseY = 150;
  V2D ndc = app.MouseNdc();
  inputState = saved;
  EXPECT_FLOAT_EQ(ndc.x, 0.5f);
  EXPECT_FLOAT_EQ(ndc.y, 0.5f);
}
