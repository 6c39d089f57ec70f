// The Application instance, its mouse conversions and the lifecycle the frame loop calls.
// Until the scene exists, Init only sets the white background and Render clears to it.
#include "app/Application.h"

#include "app/InputState.h"
#include "platform/GL.h"

namespace {
Application* instance = nullptr;  // owned; deleted by Shutdown
}

Application* Application::Instance() {
  if (!instance) instance = new Application;
  return instance;
}

void Application::Init() { glClearColor(1.0f, 1.0f, 1.0f, 1.0f); }

bool Application::Update() { return true; }

void Application::Render() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void Application::Shutdown() {
  delete instance;
  instance = nullptr;
}

V2D Application::ScreenToNdc(int16_t x, int16_t y) const {
  long double nx = 2.0L * x / clientWidth - 1.0L;
  long double ny = 1.0L - 2.0L * y / clientHeight;
  return {static_cast<float>(nx), static_cast<float>(ny)};
}

V2D Application::MouseNdc() const { return ScreenToNdc(inputState.mouseX, inputState.mouseY); }
