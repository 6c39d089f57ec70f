// The loading window's state and log, drawn with ImGui widgets into a platform tool window. In
// answer-for-user mode (--yes), or with no GL context to share, no window opens; each line
// then goes to standard output in answer-for-user mode and nowhere otherwise.
#include "ui/ProgressLogDialog.h"

#include <imgui.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/ToolWindow.h"

namespace {
bool answerForUser = false;
bool closeWhenClean = false;

constexpr int kWidth = 400;
constexpr int kHeight = 200;
// How long WaitForOk blocks for an event before it repaints anyway: a click that went down
// and up between two frames needs one more frame to count as pressed.
constexpr int kWaitMs = 30;
}  // namespace

LogSink* ProgressLogDialog::MakeWindow() { return new ProgressLogDialog; }

void ProgressLogDialog::SetAnswerForUser(bool on) { answerForUser = on; }
bool ProgressLogDialog::AnswerForUser() { return answerForUser; }
void ProgressLogDialog::SetCloseWhenClean(bool on) { closeWhenClean = on; }

bool ProgressLogDialog::ErrorLogged() const {
  for (const std::string& line : lines) {
    if (IsErrorLine(line)) return true;
  }
  return false;
}

ProgressLogDialog::ProgressLogDialog() = default;

ProgressLogDialog::~ProgressLogDialog() { Close(); }

void ProgressLogDialog::Open(const char* title) {
  if (IsOpen()) return;
  lines.clear();
  done = false;
  okEnabled = false;
  rangeLow = rangeHigh = position = 0;
  scrollToEnd = false;
  if (!answerForUser && ToolWindow::ContextAvailable()) {
    window = new ToolWindow(title ? title : "", kWidth, kHeight);
    if (!window->IsValid()) {
      delete window;
      window = nullptr;
    }
  }
  if (!window) {
    printing = true;
    return;
  }
  window->SetCloseHandler([this] {
    // The close box is ignored while loading and counts as OK once OK is enabled.
    if (okEnabled) done = true;
  });
  SetMainWindowInputEnabled(false);
  Repaint();
  lastPump = TickCount();
}

uint32_t ProgressLogDialog::WindowId() const { return window ? window->WindowId() : 0; }

bool ProgressLogDialog::IsOpen() const { return printing || window != nullptr; }

void ProgressLogDialog::Line(const std::string& text) {
  if (!IsOpen()) return;
  lines.push_back(text);
  scrollToEnd = true;
  if (printing && answerForUser) terminal.Line(text);
}

void ProgressLogDialog::SetRange(int32_t low, int32_t high) {
  if (!IsOpen()) return;
  rangeLow = low;
  rangeHigh = high;
  position = 0;
}

void ProgressLogDialog::SetPosition(int32_t newPosition) {
  if (!IsOpen()) return;
  position = newPosition;
  if (!window) return;
  // Pumping once per call would dominate the load time of a large file, and a repaint costs
  // about a millisecond in software GL.
  bool last = rangeHigh > rangeLow && newPosition >= rangeHigh;
  uint32_t now = TickCount();
  if (now - lastPump >= kPumpIntervalMs || last) {
    HandlePendingEvents();
    lastPump = now;
    if (now - lastRepaint >= kRepaintIntervalMs || last) Repaint();
  }
}

void ProgressLogDialog::Repaint() {
  if (!window) return;
  window->Repaint([this] { Draw(); });
  lastRepaint = TickCount();
}

void ProgressLogDialog::WaitForOk() {
  if (!IsOpen()) return;
  okEnabled = true;
  if (!window) {
    done = true;
    printing = false;
    okEnabled = false;
    return;
  }
  // Loading has ended: the bar shows it whatever the last stage reported.
  if (rangeHigh > rangeLow) position = rangeHigh;
  done = closeWhenClean && !ErrorLogged();
  Repaint();
  while (!done) {
    // A quit request is not ours to take here: it goes to the main window's handler, and the
    // wait goes on until OK.
    WaitAndHandleEvent(kWaitMs);
    HandlePendingEvents();
    if (!done) Repaint();
  }
  Close();
}

void ProgressLogDialog::Close() {
  printing = false;
  if (!window) return;
  delete window;
  window = nullptr;
  okEnabled = false;
  SetMainWindowInputEnabled(true);
  // Without a window manager the focus would stay nowhere and the frame loop would sleep.
  GiveFocusToMainWindow();
}

void ProgressLogDialog::Draw() {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.5f, 0.5f, 0.5f, 1.0f));
  ImGui::Begin("##ProgressLogDialog", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);

  ImGui::SetCursorPos(ImVec2(10, 10));
  ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(1, 1, 1, 1));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
  ImGui::BeginChild("log", ImVec2(380, 120), true, ImGuiWindowFlags_HorizontalScrollbar);
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.size()));
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      ImGui::TextUnformatted(lines[i].c_str(), lines[i].c_str() + lines[i].size());
    }
  }
  // New lines bring the newest one into view, as an edit control's caret at the end would.
  if (scrollToEnd) {
    ImGui::SetScrollHereY(1.0f);
    scrollToEnd = false;
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();

  float fraction = 0.0f;
  if (rangeHigh > rangeLow) {
    fraction = static_cast<float>((static_cast<double>(position) - rangeLow) /
                                  (static_cast<double>(rangeHigh) - rangeLow));
    fraction = std::clamp(fraction, 0.0f, 1.0f);
  }
  ImGui::SetCursorPos(ImVec2(10, 140));
  ImGui::ProgressBar(fraction, ImVec2(380, 20), "");

  ImGui::SetCursorPos(ImVec2(160, 170));
  ImGui::BeginDisabled(!okEnabled);
  if (ImGui::Button("OK", ImVec2(80, 20))) done = true;
  ImGui::EndDisabled();
  // OK is the default button: Enter, Space and Escape press it once it is enabled.
  const ImGuiKey keys[] = {ImGuiKey_Enter, ImGuiKey_KeyPadEnter, ImGuiKey_Space, ImGuiKey_Escape};
  for (ImGuiKey key : keys) {
    if (okEnabled && ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false)) done = true;
  }

  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}
