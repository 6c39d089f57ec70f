// One ImGui context with its SDL2 and OpenGL2 back ends for one window: made and torn down
// the same way for the main window and for a tool window.
#pragma once

struct SDL_Window;
struct ImGuiContext;

// A new context for window and its GL context gl (current), light style, nothing of ImGui's
// own written to disk. The current ImGui context is the same afterwards. Owned by the caller,
// who gives it to DestroyImGuiBackends.
ImGuiContext* CreateImGuiBackends(SDL_Window* window, void* gl);
// Shuts the back ends down and destroys context (with its window's GL context current); the
// current ImGui context stays current unless it was this one (then none is).
void DestroyImGuiBackends(ImGuiContext* context);
