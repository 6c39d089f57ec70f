// ErrorBox on SDL: a simple message box owned by the window whose context is current.
#include "platform/ErrorBox.h"

#include "platform/EventPump.h"
#include "platform/FormattedText.h"
#include "platform/MainWindowImGui.h"
#include "platform/Notice.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

namespace {
// Longer texts are cut: a box or a terminal line of more is no use to read.
constexpr size_t kErrorTextLimit = 1024;
bool autoAnswer = false;
ErrorBoxSink sink;
InWindowErrorBox inWindow;
}  // namespace

void SetErrorBoxAutoAnswer(bool on) { autoAnswer = on; }
bool ErrorBoxAutoAnswer() { return autoAnswer; }
void SetErrorBoxSink(ErrorBoxSink newSink) { sink = std::move(newSink); }
void SetInWindowErrorBox(InWindowErrorBox box) { inWindow = std::move(box); }
ErrorBoxSink CurrentErrorBoxSink() { return sink; }

int ErrorBox(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArguments(format, args, kErrorTextLimit);
  va_end(args);

  if (sink) {
    sink(caption, text.c_str());
    return 1;
  }
  if (autoAnswer) {
    std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
    return 1;
  }
  // A box asked for while an ImGui frame is being built cannot draw frames of its own.
  if (inWindow && MainWindowImGuiActive() && !MainWindowImGuiInFrame()) {
    inWindow(caption, text.c_str());
    return 1;
  }
  SDL_Window* owner = SDL_GL_GetCurrentWindow();
  // Before its context exists (or when it cannot be made) the main window still owns the box.
  if (!owner) owner = SDL_GetWindowFromID(MainWindowId());
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text.c_str(), owner) != 0) {
    // No window system to show it on: the text must not be lost.
    std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
  }
  // Without a window manager the focus would stay on the vanished box.
  if (owner) SDL_SetWindowInputFocus(owner);
  return 1;
}

void ReportError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatArguments(format, args, kErrorTextLimit);
  va_end(args);
  std::fprintf(stderr, "Karvel: %s\n", text.c_str());
  std::fflush(stderr);
  ShowNotice(true, "%s", text.c_str());
  // With --yes the box would only print the same text a second time.
  if (sink || !autoAnswer) ErrorBox("ERROR", "%s", text.c_str());
}
