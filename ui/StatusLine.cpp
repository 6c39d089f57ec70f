// The status line's message ageing and its ImGui window.
#include "ui/StatusLine.h"

#include <imgui.h>

#include "platform/Notice.h"

// Keeps the latest message with a countdown in update steps and draws it beside a summary of the
// selection, toggles and view. Notices reach Post through the sink the constructor installs; Post
// restarts the countdown and Step runs it down. Both raise the redraw flag, which
// TakeRedrawRequest hands over and clears. Draw is const and only reads this state, so the frame
// rate does not alter how long a message stays.
StatusLine::StatusLine() {
  SetNoticeSink([this](const char* text, bool isError) { Post(text, isError); });
}

// The sink holds a captured this, so it must not outlive the object.
StatusLine::~StatusLine() { SetNoticeSink(nullptr); }

void StatusLine::Post(const char* text, bool isError) {
  const std::string posted = text ? text : "";
  // The same message again (a drag refused step after step) only starts its time again: the
  // line looks the same, so no frame is needed for it.
  if (!MessageShown() || posted != message || isError != error) redraw = true;
  message = posted;
  error = isError;
  stepsLeft = kMessageSteps;
}

void StatusLine::Step() { Skip(1); }

void StatusLine::Skip(int steps) {
  if (stepsLeft <= 0 || steps <= 0) return;
  stepsLeft = steps >= stepsLeft ? 0 : stepsLeft - steps;
  if (stepsLeft == 0) redraw = true;
}

bool StatusLine::TakeRedrawRequest() {
  const bool was = redraw;
  redraw = false;
  return was;
}

std::string StatusLine::Describe(const StatusInfo& info) {
  std::string text;
  if (info.selected.empty()) {
    text = "nothing selected";
  } else {
    text = info.selected;
    text += info.parent.empty() ? " (root)" : " in " + info.parent;
  }
  for (const StatusToggle& toggle : info.toggles) {
    text += " | ";
    text += toggle.name;
    text += toggle.on ? " on" : " off";
  }
  // A count of 0 is still shown, as "pins 0".
  if (info.pins >= 0) text += " | pins " + std::to_string(info.pins);
  text += info.orthographic ? " | orthographic" : " | perspective";
  return text;
}

void StatusLine::Draw(const StatusInfo& info) const {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - kHeight));
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, kHeight));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 3));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // A grey band that stands apart from the white floor and lets the scene show through.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.84f, 0.85f, 0.88f, 0.92f));
  // Clicks go through to the scene: the line only informs.
  ImGui::Begin("##StatusLine", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav);
  const std::string left = Describe(info);
  ImGui::TextUnformatted(left.c_str());
  if (MessageShown()) {
    ImGui::SameLine(0.0f, 24.0f);
    const ImVec4 colour = error ? ImVec4(0.8f, 0.0f, 0.0f, 1.0f) : ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(message.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::End();
  ImGui::PopStyleColor();
  // The count must match the three PushStyleVar calls above.
  ImGui::PopStyleVar(3);
}
