// The tool window: an SDL window with its own GL and ImGui contexts.
#include "platform/ToolWindow.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/ImGuiBackends.h"

namespace {
// Makes the tool window's context current and puts the previous one back on leaving.
class CurrentFor {
 public:
  CurrentFor(SDL_Window* window, void* context)
      : previousWindow(SDL_GL_GetCurrentWindow()), previousContext(SDL_GL_GetCurrentContext()) {
    // When this fails, ok stays false and nothing may be drawn, since another context could still
    // be current.
    ok = SDL_GL_MakeCurrent(window, context) == 0;
  }
  ~CurrentFor() {
    if (previousWindow && previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  }
  bool ok = false;

 private:
  SDL_Window* previousWindow;
  SDL_GLContext previousContext;
};
}  // namespace

bool ToolWindow::ContextAvailable() {
  return SDL_GL_GetCurrentContext() != nullptr && SDL_GL_GetCurrentWindow() != nullptr;
}

ToolWindow::ToolWindow(const char* title, int clientWidth, int clientHeight) {
  if (!ContextAvailable()) return;
  // Remembered because creating a context makes it current, and the caller expects its own back on
  // every way out.
  SDL_Window* owner = SDL_GL_GetCurrentWindow();
  SDL_GLContext ownerContext = SDL_GL_GetCurrentContext();
  // The GL attributes are still those the main window was made with.
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                            clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return;
  SDL_SetWindowModalFor(window, owner);
  windowId = SDL_GetWindowID(window);
  // Keeps the new context's textures and lists apart from the main window's.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  context = SDL_GL_CreateContext(window);  // current from here on
  if (!context) {
    SDL_GL_MakeCurrent(owner, ownerContext);
    SDL_DestroyWindow(window);
    window = nullptr;
    return;
  }
  // A vertical-sync wait on this window would pace loading.
  SDL_GL_SetSwapInterval(0);
  imgui = CreateImGuiBackends(window, context);
  SDL_GL_MakeCurrent(owner, ownerContext);

  // The handler captures this, so it may not outlive the object; the destructor removes it first.
  SetWindowEventHandler(windowId, [this](const SDL_Event& event) { HandleEvent(event); });
}

ToolWindow::~ToolWindow() {
  if (!window) return;
  SetWindowEventHandler(windowId, EventHandler());
  {
    // The ImGui backends free GL objects, which needs this context current. The scope ends before
    // the context is deleted, so the previous one is current again by then.
    CurrentFor current(window, context);
    DestroyImGuiBackends(imgui);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  window = nullptr;
}

uint32_t ToolWindow::WindowId() const { return windowId; }

void ToolWindow::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    // Nothing of the object is touched after this call.
    if (onClose) onClose();
    return;
  }
  // ImGui keeps one global current context; the event must reach this window's, and the previous
  // one is put back for the other windows.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui);
  ImGui_ImplSDL2_ProcessEvent(&event);
  ImGui::SetCurrentContext(previous);
}

// Draws one whole frame at once. drawFrame runs between NewFrame and Render, so it can issue
// widgets directly; it does nothing when the window or its context is not usable.
void ToolWindow::Repaint(const std::function<void()>& drawFrame) {
  if (!window) return;
  CurrentFor current(window, context);
  if (!current.ok) return;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui);
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  drawFrame();
  ImGui::Render();
  int width = 0, height = 0;
  // The size in pixels, which can exceed the window's size on high-density displays.
  SDL_GL_GetDrawableSize(window, &width, &height);
  glViewport(0, 0, width, height);
  // The stock grey of the dialog background.
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window);
  // The GL context follows when current goes out of scope.
  ImGui::SetCurrentContext(previous);
}
