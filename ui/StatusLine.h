// The status line at the bottom of the main window: the selected part and its parent, the
// toggles, and the last message for a few seconds (errors in red). It keeps the message and
// draws with ImGui widgets; the application gathers what it shows.
#pragma once

#include <string>
#include <vector>

struct StatusToggle {
  const char* name;  // "collisions", "IK", "limits"
  bool on;
};

struct StatusInfo {
  std::string selected;  // empty: nothing selected
  std::string parent;    // empty: the selection is the root
  std::vector<StatusToggle> toggles;
  int pins = -1;  // pinned parts; -1: not shown
  bool orthographic = false;
};

class StatusLine {
 public:
  // How long a message stays, in update steps of 1/60 s: counted in steps, not on the
  // clock, so that a replay shows the same picture on a fast machine and a slow one.
  static constexpr int kMessageSteps = 4 * 60;
  // Height of the line in pixels; the scene stays drawn behind it.
  static constexpr float kHeight = 20.0f;

  // Installs the notice sink so that the program's messages arrive here; the destructor
  // removes it.
  StatusLine();
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  void Post(const char* text, bool error);
  // Once per update step: ages the message.
  void Step();
  // Ages the message by steps at once: the steps of time the loop let pass without running
  // them (a rest, a slow frame), so that interactively a message stays its time on the clock.
  void Skip(int steps);
  bool MessageShown() const { return stepsLeft > 0; }
  // Steps until the shown message goes; -1 when none is shown.
  int StepsLeft() const { return stepsLeft > 0 ? stepsLeft : -1; }
  const std::string& Message() const { return message; }
  bool MessageIsError() const { return error; }
  // True once after the picture of the line changed (a message came or went): a frame must
  // be drawn for the user to see it.
  bool TakeRedrawRequest();

  // The left part of the line: "forearm_l in upper_arm_l | collisions off | perspective".
  static std::string Describe(const StatusInfo& info);
  // Issues the line's ImGui window along the bottom of the display.
  void Draw(const StatusInfo& info) const;

 private:
  std::string message;
  bool error = false;
  int stepsLeft = 0;
  bool redraw = false;
};
