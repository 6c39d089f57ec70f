// The main window's ImGui on a real (offscreen) context: ErrorBox draws its modal in the
// window and returns on Return or Escape, and events over ImGui windows never reach the scene.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <cstdlib>

#include "platform/InputState.h"
#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "support/SdlKeyEvents.h"
#include "ui/MessageModal.h"

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class MainWindowImGui : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    window = SDL_CreateWindow("main", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SetMainWindowId(SDL_GetWindowID(window));
    InstallMainWindowEvents(&input);
    ASSERT_TRUE(InitMainWindowImGui());
    InstallMessageModal();
    // A modal that never closes fails the test instead of hanging it.
    watchdog = SDL_AddTimer(
        20000,
        [](Uint32, void*) -> Uint32 {
          std::fprintf(stderr, "the modal did not close\n");
          std::_Exit(1);
        },
        nullptr);
  }
  void TearDown() override {
    SDL_RemoveTimer(watchdog);
    SetMessageModalObserver(nullptr);
    SetInWindowErrorBox(nullptr);
    ShutdownMainWindowImGui();
    InstallMainWindowEvents(nullptr);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  uint32_t Id() const { return SDL_GetWindowID(window); }
  void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool down) { PushKeyEvent(Id(), scancode, sym, down); }
  void PushButton(int x, int y, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = Id();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = Id();
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  void PushWheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = Id();
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  // One frame with a window covering the top-left quarter of the client area.
  static void DrawFrameWithWindow() {
    BeginMainWindowImGuiFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth / 2, kHeight / 2));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted("panel");
    ImGui::End();
    EndMainWindowImGuiFrame();
  }
  static unsigned char GreenAt(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[1];
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_TimerID watchdog = 0;
  InputState input;
};

// A guard for the process-wide answer mode, which other tests of this binary change.
class AutoAnswerOff {
 public:
  AutoAnswerOff() : was(ErrorBoxAutoAnswer()) { SetErrorBoxAutoAnswer(false); }
  ~AutoAnswerOff() { SetErrorBoxAutoAnswer(was); }

 private:
  bool was;
};
}  // namespace

TEST_F(MainWindowImGui, ErrorBoxDrawsAModalAndReturnsOnItsKeys) {
  AutoAnswerOff answerOff;
  struct Row {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
  };
  const Row rows[] = {{"Return", SDL_SCANCODE_RETURN, SDLK_RETURN},
                      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int frames = 0;
    unsigned char centre = 0, corner = 255;
    SetMessageModalObserver([&](int frame) {
      frames = frame + 1;
      if (frame == 1) {
        centre = GreenAt(kWidth / 2, kHeight / 2);
        corner = GreenAt(2, 2);
        PushKey(row.scancode, row.sym, true);
      }
    });
    EXPECT_EQ(ErrorBox("ERROR", "model \"%s\" not found!", "hand"), 1);
    // Frame 1 showed the box; the key arrived after it and was seen by the next frame.
    EXPECT_GE(frames, 3);
    // The modal's light window at the centre, the grey backdrop dimmed behind it.
    EXPECT_GT(centre, 200);
    EXPECT_LT(corner, 128);
    PushKey(row.scancode, row.sym, false);
    HandlePendingEvents();
  }
  // The modal left nothing open that would hold the mouse.
  DrawFrameWithWindow();
  DrawFrameWithWindow();
  EXPECT_FALSE(MainWindowImGuiWantsKeyboard());
}

TEST_F(MainWindowImGui, PressesOverAnImGuiWindowDoNotReachTheScene) {
  DrawFrameWithWindow();
  DrawFrameWithWindow();
  PushButton(40, 40, true);
  HandlePendingEvents();
  EXPECT_FALSE(input.leftDown) << "a press on the window is ImGui's";
  PushButton(40, 40, false);
  HandlePendingEvents();
  DrawFrameWithWindow();

  PushButton(250, 200, true);
  HandlePendingEvents();
  EXPECT_TRUE(input.leftDown) << "a press beside the window is the scene's";
  DrawFrameWithWindow();
  // Its release over the window still reaches the scene, which holds the button.
  PushButton(40, 40, false);
  HandlePendingEvents();
  EXPECT_FALSE(input.leftDown);
}

TEST_F(MainWindowImGui, KeysReachTheSceneUnlessATextFieldHasThem) {
  PushKey(SDL_SCANCODE_F2, SDLK_F2, true);
  HandlePendingEvents();
  EXPECT_TRUE(input.f2Down);
  PushKey(SDL_SCANCODE_F2, SDLK_F2, false);
  HandlePendingEvents();
  EXPECT_FALSE(input.f2Down);

  // A field that has the keyboard takes the key presses typed into it.
  for (int frame = 0; frame < 3; ++frame) {
    BeginMainWindowImGuiFrame();
    ImGui::Begin("field");
    static char text[32] = "";
    if (frame == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("name", text, sizeof text);
    ImGui::End();
    EndMainWindowImGuiFrame();
  }
  ASSERT_TRUE(MainWindowImGuiWantsKeyboard());
  PushKey(SDL_SCANCODE_F2, SDLK_F2, true);
  HandlePendingEvents();
  EXPECT_FALSE(input.f2Down);
}

// A popup (a combo's list) is measured hidden in the frame that opens it and shown in the
// next one: with frames on demand nothing else would ask for that frame.
TEST_F(MainWindowImGui, AWindowOpenedHiddenAsksForTheFrameThatShowsIt) {
  auto frame = [](bool open) {
    BeginMainWindowImGuiFrame();
    if (open) ImGui::OpenPopup("list");
    if (ImGui::BeginPopup("list")) {
      ImGui::TextUnformatted("adult");
      ImGui::EndPopup();
    }
    EndMainWindowImGuiFrame();
  };
  frame(false);
  EXPECT_FALSE(MainWindowImGuiWindowAppearing());
  frame(true);
  EXPECT_TRUE(MainWindowImGuiWindowAppearing()) << "the list was opened hidden";
  frame(false);
  EXPECT_FALSE(MainWindowImGuiWindowAppearing()) << "the list is shown now";
}

// While a field has the keyboard, Return, Escape, a click in the view and a wheel notch in the
// view each give it back to the scene at once, before any frame: the next key is a shortcut
// again, and the click itself reaches the scene.
TEST_F(MainWindowImGui, ReturnEscapeAndTheViewGiveTheKeyboardBack) {
  enum class GiveBack { kKey, kClick, kWheel };
  struct Row {
    const char* name;
    GiveBack how;
    SDL_Scancode scancode;
    SDL_Keycode sym;
  };
  const Row rows[] = {
      {"Return", GiveBack::kKey, SDL_SCANCODE_RETURN, SDLK_RETURN},
      {"Escape", GiveBack::kKey, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
      {"keypad Enter", GiveBack::kKey, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER},
      {"click in the view", GiveBack::kClick, SDL_SCANCODE_UNKNOWN, 0},
      {"wheel in the view", GiveBack::kWheel, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    static char text[32] = "";
    auto frame = [](bool focus) {
      BeginMainWindowImGuiFrame();
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(kWidth / 2, kHeight / 2));
      ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
      if (focus) ImGui::SetKeyboardFocusHere();
      ImGui::InputText("name", text, sizeof text);
      ImGui::End();
      EndMainWindowImGuiFrame();
    };
    frame(true);
    frame(false);
    frame(false);
    ASSERT_TRUE(MainWindowImGuiWantsKeyboard()) << "the field has the keyboard";
    PushKey(SDL_SCANCODE_J, SDLK_j, true);
    HandlePendingEvents();
    EXPECT_FALSE(input.jDown) << "a key typed into the field is not a shortcut";
    PushKey(SDL_SCANCODE_J, SDLK_j, false);
    switch (row.how) {
      case GiveBack::kKey: PushKey(row.scancode, row.sym, true); break;
      case GiveBack::kClick: PushButton(250, 200, true); break;
      case GiveBack::kWheel:
        PushMotion(250, 200);
        PushWheel(1);
        break;
    }
    HandlePendingEvents();
    EXPECT_EQ(input.leftDown, row.how == GiveBack::kClick) << "a click in the view acts there";
    PushKey(SDL_SCANCODE_J, SDLK_j, true);
    HandlePendingEvents();
    EXPECT_TRUE(input.jDown) << "the key after it is the scene's";
    EXPECT_FALSE(MainWindowImGuiWantsKeyboard());
    // The next frame ends the field's edit: nothing holds the keyboard after it.
    PushKey(SDL_SCANCODE_J, SDLK_j, false);
    if (row.how == GiveBack::kKey) PushKey(row.scancode, row.sym, false);
    if (row.how == GiveBack::kClick) PushButton(250, 200, false);
    HandlePendingEvents();
    input.wheel = 0;
    frame(false);
    frame(false);
    EXPECT_FALSE(MainWindowImGuiWantsKeyboard());
  }
}

// The wheel goes by where the pointer is now, not where the last frame saw it: the first notch
// after the pointer reached the panel is the panel's.
TEST_F(MainWindowImGui, TheFirstWheelNotchOverAWindowIsItsOwn) {
  PushMotion(250, 200);
  HandlePendingEvents();
  DrawFrameWithWindow();
  DrawFrameWithWindow();
  PushWheel(1);
  HandlePendingEvents();
  EXPECT_EQ(input.wheel, 1) << "a notch beside the window is the scene's";
  input.wheel = 0;
  PushMotion(40, 40);
  PushWheel(1);
  HandlePendingEvents();
  EXPECT_EQ(input.wheel, 0) << "a notch over the window is the window's";
}
