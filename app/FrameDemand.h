// When the interactive loop draws a frame, and how long it may then wait for events: a frame
// only when what the picture shows changed. Pure, so that the rule is tested without a window;
// the loop gathers what the picture shows and the window system's repaint requests.
#pragma once

#include <vector>

// The longest wait for an event when nothing is due; the platform's wait ends at the first
// event, so this costs no latency, only a wake-up a second.
constexpr int kIdleWaitMs = 1000;

class FrameDemand {
 public:
  // The window system asked for the picture again (exposed, shown, resized).
  void Expose() { exposed = true; }
  // An event was handled: it may change what an update step does, so the loop turns until a
  // step has seen it.
  void EventArrived() { eventUnseen = true; }
  // The interface's own picture changed (a status message came or went, the panel was used):
  // the numbers of the picture do not show it.
  void InterfaceChanged() { exposed = true; }
  // The interface holds a mouse button (pressed over the panel): what the button does comes
  // in the frame that sees its release, and a quick click's release may already be past. The
  // next turn draws, and the wait is no longer than a step.
  void InterfaceHoldsMouse() {
    exposed = true;
    eventUnseen = true;
  }
  // What shows changes by itself after this many update steps (a status message fades); -1:
  // nothing will. Given before each wait, so that the wait ends in time: one wake-up then,
  // not a turn every step until then.
  void ChangeDueInSteps(int steps) { dueSteps = steps; }

  // After a frame was drawn, with the numbers of the picture as they are now and whether the
  // interface's own picture changed while it was drawn. The interface draws after the scene:
  // whatever it changed in that frame (an undo, a reset from the panel, a popup it opened)
  // is not on the screen yet, so the next turn draws at once rather than after the wait.
  void FrameDrawn(const std::vector<float>& picture, bool interfaceChanged);

  // After a turn's update steps (steps of them, 0 when none was due), with the numbers the
  // picture is drawn from now: true when this turn draws, which is for the first frame, after
  // a repaint request, and when picture differs from the last drawn one.
  bool TakeFrame(int steps, const std::vector<float>& picture);
  // How long the loop may wait for an event after the turn, in milliseconds, given the
  // fixed-step accumulator: until the next step is due while an event waits for its step or
  // the last step changed the picture (more change may follow), else until the change due
  // (ChangeDueInSteps), at most kIdleWaitMs; no wait when the last frame is already stale.
  int WaitMs(float accumulated) const;

 private:
  std::vector<float> drawn;
  bool anyDrawn = false;
  bool exposed = false;
  bool eventUnseen = false;
  bool changing = false;  // the last turn with steps changed the picture
  bool stale = false;     // the last frame changed what it showed while it was drawn
  int dueSteps = -1;
};
