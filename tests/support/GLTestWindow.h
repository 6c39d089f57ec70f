// One headless window with a current GL context per GL test suite (SDL_VIDEODRIVER=offscreen).
#pragma once

#include <gtest/gtest.h>

#include "platform/GLWindow.h"
#include "platform/Video.h"

// Builds the shared window once per suite, in the order video, window, context, and takes it down
// again afterwards. Each ASSERT leaves the set-up at the first failed step, so no context is
// requested for a null window.
template <int W, int H>
class GLTestWindow : public ::testing::Test {
 protected:
  static constexpr int kWidth = W;
  static constexpr int kHeight = H;

  static void SetUpTestSuite() {
    ASSERT_TRUE(InitVideo());
    window = CreateGLWindow("gl test", 0, 0, kWidth, kHeight, 0);
    ASSERT_NE(window, nullptr) << PlatformError();
    ASSERT_TRUE(CreateGLContext(window)) << PlatformError();
  }
  static void TearDownTestSuite() {
    DestroyGLWindow(window);
    window = nullptr;
    ShutdownVideo();
  }

  static inline GLWindow* window = nullptr;
};
