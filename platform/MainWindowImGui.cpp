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

namespace {
ImGuiContext* context = nullptr;  // owned
SDL_Window* window = nullptr;     // the main window, not owned
bool replay = false;
InputState replayed;
float replayWheel = 0.0f;
std::function<bool()> backdrop;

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
  if (replay && (IsMouseEvent(event.type) || IsKeyEvent(event.type))) return false;
  MainContext current;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  const bool buttonHeld = ImGui::IsAnyMouseDown();
  switch (event.type) {
    case SDL_MOUSEBUTTONUP:
    case SDL_KEYUP: return false;
    case SDL_MOUSEBUTTONDOWN:
      // The hover of the last frame may be stale (the mouse moved since it was drawn): the
      // windows' rectangles decide as well.
      return io.WantCaptureMouse || (!buttonHeld && Covers(event.button.x, event.button.y));
    case SDL_MOUSEMOTION: return io.WantCaptureMouse;
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse || Covers(io.MousePos.x, io.MousePos.y);
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return io.WantCaptureKeyboard || io.WantTextInput;
    default: return false;
  }
}

bool MainWindowImGuiWantsMouse() {
  if (!context) return false;
  MainContext current;
  return ImGui::GetIO().WantCaptureMouse;
}

bool MainWindowImGuiWantsKeyboard() {
  if (!context) return false;
  MainContext current;
  return ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput;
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
  if (context->ActiveId != 0 || ImGui::IsAnyMouseDown()) return true;
  if (!window || SDL_GetMouseFocus() != window) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return Covers(static_cast<float>(x), static_cast<float>(y));
}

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
  if (replay) {
    ImGuiIO& io = ImGui::GetIO();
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
}

bool MainWindowImGuiInFrame() { return context && context->WithinFrameScope; }

void EndMainWindowImGuiFrame() {
  ImGui::Render();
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
