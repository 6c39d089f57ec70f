// A small second window with a GL context of its own that hosts one Dear ImGui frame per
// repaint; it receives only its own events. What it shows is drawn by the caller.
#pragma once

#include <cstdint>
#include <functional>

struct SDL_Window;
struct ImGuiContext;

class ToolWindow {
 public:
  // Needs a GL context current (the main window's), which is current again afterwards and
  // after every repaint. Check IsValid: creation fails without a current context or when SDL
  // refuses the window or its context.
  ToolWindow(const char* title, int clientWidth, int clientHeight);
  virtual ~ToolWindow();
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;

  // Whether a GL context is current: without one there is no main window to stand over.
  static bool ContextAvailable();

  bool IsValid() const { return window != nullptr; }
  // Called for the window manager's close request instead of closing.
  void SetCloseHandler(std::function<void()> handler) { onClose = std::move(handler); }
  // Runs one ImGui frame: drawFrame issues the widgets, then the frame is shown. The GL
  // context goes back to the window that had it.
  void Repaint(const std::function<void()>& drawFrame);
  uint32_t WindowId() const;

 private:
  void HandleEvent(const union SDL_Event& event);

  SDL_Window* window = nullptr;     // owned
  // Its own context: binding the main window's context to a second drawable costs about
  // 10 to 30 ms per switch on Mesa's llvmpipe, against well under 1 ms for two contexts.
  void* context = nullptr;          // owned
  ImGuiContext* imgui = nullptr;    // owned
  uint32_t windowId = 0;
  std::function<void()> onClose;
};
