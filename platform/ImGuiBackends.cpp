// The back ends' start and end around ImGui's current context, which is put back after.
#include "platform/ImGuiBackends.h"

#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

ImGuiContext* CreateImGuiBackends(SDL_Window* window, void* gl) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  // Nothing of ImGui's own is written next to the user's files; settings are the program's.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Dark text on light controls, like a classic dialog.
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL2_Init();
  ImGui::SetCurrentContext(previous);
  return context;
}

void DestroyImGuiBackends(ImGuiContext* context) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGui_ImplOpenGL2_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous == context ? nullptr : previous);
}
