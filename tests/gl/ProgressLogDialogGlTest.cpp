// The loading window on a real (offscreen) context: it opens over a main window, disables its
// input, ignores the close box until OK is enabled, and closes on the close box or Enter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/EventPump.h"
#include "ui/ProgressLogDialog.h"

namespace {
// A hidden main window with a current context, as the program has during loading.
class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("main", 0, 0, 320, 240, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SetMainWindowId(SDL_GetWindowID(window));
    // A wait that never ends fails the test instead of hanging it.
    watchdog = SDL_AddTimer(
        20000,
        [](Uint32, void*) -> Uint32 {
          std::fprintf(stderr, "WaitForOk did not end\n");
          std::_Exit(1);
        },
        nullptr);
  }
  void TearDown() override {
    SDL_RemoveTimer(watchdog);
    SetMainWindowInputEnabled(true);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
  static void PushClose(uint32_t windowId) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = windowId;
    Push(event);
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_TimerID watchdog = 0;
};
}  // namespace

TEST_F(MainWindow, CloseBoxIsIgnoredUntilOkThenActsAsOk) {
  ProgressLogDialog dialog;
  dialog.Open("Parsing XML");
  ASSERT_TRUE(dialog.HasWindow());
  EXPECT_FALSE(MainWindowInputEnabled());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);
  for (int i = 0; i < 200; ++i) dialog.Log("line %d", i);
  dialog.SetRange(0, 1000);
  PushClose(dialog.WindowId());
  for (int position = 0; position <= 1000; position += 10) dialog.SetPosition(position);
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_FALSE(dialog.OkEnabled());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window) << "the main window's context stays current";

  PushClose(dialog.WindowId());
  dialog.WaitForOk();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(MainWindowInputEnabled());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);
  ASSERT_EQ(dialog.Lines().size(), 200u);
  EXPECT_EQ(dialog.Lines().back(), "line 199");
}

TEST_F(MainWindow, EnterPressesOk) {
  ProgressLogDialog dialog;
  dialog.Open("Loading Obj...");
  ASSERT_TRUE(dialog.HasWindow());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = dialog.WindowId();
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.sym = SDLK_RETURN;
  // Enter while loading does nothing: OK is not enabled yet.
  Push(key);
  dialog.SetRange(0, 1);
  dialog.SetPosition(1);
  EXPECT_TRUE(dialog.IsOpen());
  key.type = SDL_KEYUP;
  Push(key);
  dialog.SetPosition(1);
  key.type = SDL_KEYDOWN;
  Push(key);
  dialog.WaitForOk();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_TRUE(MainWindowInputEnabled());
}

// Space and Escape close the window like OK, once loading has ended; the bar is then full
// whatever the last stage reported.
TEST_F(MainWindow, SpaceAndEscapePressOkAndTheBarEndsFull) {
  const SDL_Keycode keys[][2] = {{SDL_SCANCODE_SPACE, SDLK_SPACE},
                                 {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}};
  for (const auto& code : keys) {
    SCOPED_TRACE(code[1]);
    ProgressLogDialog dialog;
    dialog.Open("Parsing XML");
    ASSERT_TRUE(dialog.HasWindow());
    dialog.SetRange(0, 100);
    dialog.SetPosition(92);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = dialog.WindowId();
    key.key.keysym.scancode = static_cast<SDL_Scancode>(code[0]);
    key.key.keysym.sym = code[1];
    Push(key);
    dialog.WaitForOk();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Position(), 100);
    key.type = SDL_KEYUP;
    Push(key);
    HandlePendingEvents();
  }
}

// With the setting on, a clean load closes the window by itself (no event is given: a wait
// would end in the watchdog); an error keeps it until the close box acts as OK.
TEST_F(MainWindow, ACleanLoadClosesByItselfWhenAskedTo) {
  ProgressLogDialog::SetCloseWhenClean(true);
  ProgressLogDialog clean;
  clean.Open("Parsing XML");
  ASSERT_TRUE(clean.HasWindow());
  clean.Log("Setup hierarchy...");
  clean.WaitForOk();
  EXPECT_FALSE(clean.IsOpen());

  ProgressLogDialog failed;
  failed.Open("Parsing XML");
  failed.Log("Error at line 3: not well-formed (invalid token)");
  PushClose(failed.WindowId());
  failed.WaitForOk();
  EXPECT_FALSE(failed.IsOpen());
  EXPECT_TRUE(failed.ErrorLogged());
  EXPECT_FALSE(clean.ErrorLogged());
  ProgressLogDialog::SetCloseWhenClean(false);
}

TEST_F(MainWindow, DestroyingAnOpenDialogGivesInputBack) {
  {
    ProgressLogDialog dialog;
    dialog.Open("Parsing XML");
    ASSERT_TRUE(dialog.HasWindow());
    EXPECT_FALSE(MainWindowInputEnabled());
  }
  EXPECT_TRUE(MainWindowInputEnabled());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);
}
