// The draw-on-demand rule of the interactive loop.
#include "app/FrameDemand.h"

#include <algorithm>
#include <cmath>

#include "app/FrameTimer.h"

bool FrameDemand::TakeFrame(int steps, const std::vector<float>& picture) {
  const bool changed = !anyDrawn || picture != drawn;
  // A turn without steps leaves both flags alone, so an event that arrived between steps still
  // keeps its step due.
  if (steps > 0) {
    eventUnseen = false;
    changing = changed;
  }
  if (!changed && !exposed && !stale) return false;
  if (changed) drawn = picture;
  anyDrawn = true;
  exposed = false;
  stale = false;
  return true;
}

void FrameDemand::FrameDrawn(const std::vector<float>& picture, bool interfaceChanged) {
  if (picture != drawn || interfaceChanged) stale = true;
}

int FrameDemand::WaitMs(float accumulated) const {
  if (stale) return 0;
  const bool stepDue = eventUnseen || changing;
  // With dueSteps 3 and half a step accumulated, the wait is 2.5 steps; a due step counts as 1 and
  // takes precedence.
  if (!stepDue && dueSteps < 0) return kIdleWaitMs;
  // The accumulator must pass a whole step before the step runs.
  const float due = (stepDue ? 1.0f : static_cast<float>(dueSteps)) * kFrameStep - accumulated;
  if (due <= 0.0f) return 0;
  // Rounded up, since a wait cut to whole milliseconds would end just before the step and turn the
  // loop for nothing.
  return std::min(kIdleWaitMs, static_cast<int>(std::ceil(due * 1000.0f)));
}
