// A small second window that shares the main window's GL context and hosts one Dear ImGui
// frame per repaint; it receives only its own events. What it shows is drawn by the caller.
#pragma once

#include <cstdint>
#include <functional>

struct SDL_Window;
struct ImGuiContext;

class ToolWindow {
 public:
  // Needs a GL context current (the main window's): the tool window shares it. Check
  // IsValid afterwards; creation fails without a context or when SDL refuses the window.
  ToolWindow(const char* title, int clientWidth, int clientHeight);
  virtual ~ToolWindow();
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;

  // Whether a GL context is current, so that a tool window can share it.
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
  void* context = nullptr;          // the shared context, owned by the main window
  ImGuiContext* imgui = nullptr;    // owned
  uint32_t windowId = 0;
  std::function<void()> onClose;
};
