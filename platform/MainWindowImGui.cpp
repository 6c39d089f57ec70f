// The main window's ImGui context: its back ends, the capture rule for events and the frame.
#include "platform/MainWindowImGui.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/GlStateScope.h"
#include "platform/ImGuiBackends.h"
#include "platform/ImGuiCapture.h"
#include "platform/MouseTrickle.h"

namespace {
// The time one replayed step stands for in the panel.
constexpr float kReplayFrameSeconds = 1.0f / 60.0f;
ImGuiContext* context = nullptr;  // owned
SDL_Window* window = nullptr;     // the main window, not owned
bool replay = false;
InputState replayed;
float replayWheel = 0.0f;
std::function<bool()> backdrop;
ImGuiCapture capture;
// ImGui reads keys as levels at each frame: the release of a Return or Escape that no frame
// saw down waits for one, or the field would never see its end key.
bool endKeyUnseen = false;
bool endKeyUpWaits = false;
SDL_Event endKeyUp;
// The mouse as each event the interface had left it, for its frames one by one.
MouseTrickle trickle;
MouseSample mouseNow;
// Where the last mouse event put the pointer: ImGui's own position is its last frame's.
float pointerX = -1.0f, pointerY = -1.0f;

// Makes the main context current for a call and puts back whatever was current.
class MainContext {
 public:
  MainContext() : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(context); }
  ~MainContext() { ImGui::SetCurrentContext(previous); }

 private:
  ImGuiContext* previous;
};

bool IsMouseEvent(Uint32 type) {
  return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
         type == SDL_MOUSEWHEEL;
}
bool IsKeyEvent(Uint32 type) {
  return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT ||
         type == SDL_TEXTEDITING;
}

bool IsEndKey(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE;
}

CaptureEvent KindOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: return CaptureEvent::kPress;
    case SDL_MOUSEBUTTONUP: return CaptureEvent::kRelease;
    case SDL_MOUSEMOTION: return CaptureEvent::kMotion;
    case SDL_MOUSEWHEEL: return CaptureEvent::kWheel;
    case SDL_KEYUP: return CaptureEvent::kKeyUp;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return CaptureEvent::kText;
    default: break;
  }
  return IsEndKey(event.key.keysym.sym) ? CaptureEvent::kEndKey : CaptureEvent::kKey;
}

// A text field had the keyboard in the frame just ended (a number's field typed into counts;
// a number dragged does not).
bool TextFieldEditing() {
  const ImGuiContext& g = *context;
  return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
}
// Asked after the frame: the field also asked for text input in it.
bool TextFieldActive() { return TextFieldEditing() && context->WantTextInputNextFrame == 1; }

bool ModalOpen() { return ImGui::GetTopMostPopupModal() != nullptr; }

bool Covers(float x, float y) {
  ImGuiContext& g = *context;
  for (ImGuiWindow* w : g.Windows) {
    // Between frames Active tells whether the last frame drew the window; WasActive tells of
    // the frame before it, and a panel drawn in one frame only (frames are drawn on demand)
    // would let a click through to the scene.
    const bool drawn = g.WithinFrameScope ? w->WasActive : w->Active;
    if (!drawn || w->Hidden || (w->Flags & ImGuiWindowFlags_NoInputs)) continue;
    // Child windows lie inside their parent; the parent decides.
    if (w->Flags & ImGuiWindowFlags_ChildWindow) continue;
    if (w->Rect().Contains(ImVec2(x, y))) return true;
  }
  return false;
}
}  // namespace

bool InitMainWindowImGui() {
  if (context) return true;
  window = SDL_GetWindowFromID(MainWindowId());
  SDL_GLContext gl = SDL_GL_GetCurrentContext();
  if (!window || !gl) return false;
  context = CreateImGuiBackends(window, gl);
  if (!ImGui::GetCurrentContext()) ImGui::SetCurrentContext(context);
  return true;
}

void ShutdownMainWindowImGui() {
  if (!context) return;
  DestroyImGuiBackends(context);
  context = nullptr;
  window = nullptr;
  replay = false;
  backdrop = nullptr;
  capture = ImGuiCapture();
  trickle.Clear();
  mouseNow = MouseSample();
  endKeyUnseen = endKeyUpWaits = false;
}

bool MainWindowImGuiActive() { return context != nullptr; }

void SetMainWindowImGuiReplay(bool on) { replay = on; }
bool MainWindowImGuiReplay() { return replay; }

void FeedMainWindowImGuiInput(const InputState& input) {
  replayed = input;
  replayWheel += input.wheel;
}

bool MainWindowImGuiTakesEvent(const SDL_Event& event) {
  if (!context) return false;
  const bool mouse = IsMouseEvent(event.type);
  if (replay && (mouse || IsKeyEvent(event.type))) return false;
  MainContext current;
  if (!mouse && !IsKeyEvent(event.type)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    return false;
  }
  if (event.type == SDL_MOUSEMOTION) {
    pointerX = static_cast<float>(event.motion.x);
    pointerY = static_cast<float>(event.motion.y);
  } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    pointerX = static_cast<float>(event.button.x);
    pointerY = static_cast<float>(event.button.y);
  }
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    // The event's own modifiers: SDL's present ones may already be a later event's.
    const SDL_Keymod mods = static_cast<SDL_Keymod>(event.key.keysym.mod);
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    mouseNow.ctrl = (mods & KMOD_CTRL) != 0;
    mouseNow.shift = (mods & KMOD_SHIFT) != 0;
    if (key == SDLK_LCTRL || key == SDLK_RCTRL) mouseNow.ctrl = down;
    if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) mouseNow.shift = down;
  }
  const CaptureEvent kind = KindOf(event);
  const bool modal = ModalOpen();
  if (kind == CaptureEvent::kEndKey) endKeyUnseen = true;
  const bool endKeyRelease = event.type == SDL_KEYUP && IsEndKey(event.key.keysym.sym);
  if (endKeyRelease && endKeyUnseen) {
    endKeyUp = event;
    endKeyUpWaits = true;
  } else if (capture.Feeds(kind, modal)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
  }
  const bool pressOrRelease =
      event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
  const int button = pressOrRelease ? event.button.button - 1 : 0;
  const bool interfaceHeld = capture.InterfaceHolds();
  // The windows' rectangles decide where the pointer is: the hover of the last frame may be
  // stale (the mouse moved since it was drawn).
  const bool taken = capture.Takes(kind, Covers(pointerX, pointerY), modal, button);
  if (mouse && event.type != SDL_MOUSEWHEEL) {
    mouseNow.x = pointerX;
    mouseNow.y = pointerY;
    if (pressOrRelease && button >= 0 && button < 3) {
      mouseNow.down[button] = event.type == SDL_MOUSEBUTTONDOWN;
    }
    if (taken || interfaceHeld) trickle.Push(mouseNow, event.type == SDL_MOUSEMOTION);
  }
  return taken;
}

void ExpectMainWindowImGuiTyping() { capture.ExpectTyping(); }

bool MainWindowImGuiWantsMouse() {
  if (!context) return false;
  MainContext current;
  return ImGui::GetIO().WantCaptureMouse;
}

bool MainWindowImGuiWantsKeyboard() {
  if (!context) return false;
  MainContext current;
  return capture.Typing() || ModalOpen();
}

bool MainWindowImGuiCovers(int x, int y) {
  if (!context) return false;
  return Covers(static_cast<float>(x), static_cast<float>(y));
}

bool MainWindowImGuiHoldsMouse() {
  if (!context) return false;
  MainContext current;
  return ImGui::IsAnyMouseDown();
}

bool MainWindowImGuiNeedsFrame() {
  if (!context) return false;
  MainContext current;
  if (context->ActiveId != 0 || ImGui::IsAnyMouseDown() || trickle.Waiting()) return true;
  if (!window || SDL_GetMouseFocus() != window) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return Covers(static_cast<float>(x), static_cast<float>(y));
}

bool MainWindowImGuiMouseWaits() { return context && trickle.Waiting(); }

bool MainWindowImGuiWindowAppearing() {
  if (!context) return false;
  for (ImGuiWindow* shown : context->Windows) {
    if (shown->Active && (shown->HiddenFramesCannotSkipItems > 0 || shown->HiddenFramesCanSkipItems > 0)) {
      return true;
    }
  }
  return false;
}

void BeginMainWindowImGuiFrame() {
  ImGui::SetCurrentContext(context);
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (!replay) {
    // The events' own mouse states and modifiers, one state per frame.
    ImGuiIO& io = ImGui::GetIO();
    MouseSample sample = mouseNow;
    if (trickle.Next(&sample)) {
      io.MousePos = ImVec2(sample.x, sample.y);
      for (int i = 0; i < 3; ++i) io.MouseDown[i] = sample.down[i];
    }
    io.KeyCtrl = sample.ctrl;
    io.KeyShift = sample.shift;
  } else {
    ImGuiIO& io = ImGui::GetIO();
    // A replay's time is its steps, not the clock: the panel's fades and delays (a modal
    // window's dimming, tooltips) then look the same on a fast machine and on a loaded one.
    io.DeltaTime = kReplayFrameSeconds;
    io.MousePos = ImVec2(replayed.mouseX, replayed.mouseY);
    io.MouseDown[0] = replayed.leftDown;
    io.MouseDown[1] = replayed.rightDown;
    io.MouseDown[2] = replayed.middleDown;
    io.MouseWheel = replayWheel;
    replayWheel = 0.0f;
    io.KeyCtrl = replayed.ctrlDown;
    io.KeyShift = replayed.shiftDown;
  }
  ImGui::NewFrame();
  // A click or a wheel notch in the view took the keyboard back: the field's edit ends now,
  // keeping what was typed.
  if (capture.TakeEndEdit() && TextFieldEditing()) ImGui::ClearActiveID();
}

bool MainWindowImGuiInFrame() { return context && context->WithinFrameScope; }

void EndMainWindowImGuiFrame() {
  ImGui::Render();
  capture.FrameEnded(TextFieldActive());
  endKeyUnseen = false;
  if (endKeyUpWaits) {
    endKeyUpWaits = false;
    ImGui_ImplSDL2_ProcessEvent(&endKeyUp);
  }
  // The back end keeps and restores the fixed-function state it changes, but not the texture
  // coordinate generation the scene leaves on, which it must draw without.
  GlStateScope kept(kGlEnables | kGlMatrices);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void SetMainWindowBackdrop(std::function<bool()> drawScene) { backdrop = std::move(drawScene); }

void DrawMainWindowBackdrop() {
  if (backdrop && backdrop()) return;
  // The scene's clear colour stays as the scene set it.
  GlStateScope kept(kGlClearColour);
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SwapMainWindow() {
  if (window) SDL_GL_SwapWindow(window);
}
