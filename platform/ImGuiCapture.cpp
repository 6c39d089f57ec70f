// The capture rule of the main window's interface.
#include "platform/ImGuiCapture.h"

namespace {
// A field asked for by a key usually takes the keyboard in the next frame or the one after.
constexpr int kExpectFrames = 3;
}  // namespace

void ImGuiCapture::FrameEnded(bool textActive) {
  if (textActive) {
    typing = true;
    expecting = 0;
  } else {
    typing = false;
    if (expecting > 0) --expecting;
  }
}

void ImGuiCapture::ExpectTyping() { expecting = kExpectFrames; }

void ImGuiCapture::GiveKeyboardBack() {
  if (!Typing()) return;
  typing = false;
  expecting = 0;
  endEdit = true;
}

bool ImGuiCapture::Feeds(CaptureEvent event, bool modalOpen) const {
  // Letters typed while no field types would wait in the interface's queue and land in the
  // next field that opens.
  return event != CaptureEvent::kText || Typing() || modalOpen;
}

bool ImGuiCapture::Takes(CaptureEvent event, bool overInterface, bool modalOpen, int button) {
  const unsigned bit = 1u << (button & 31);
  switch (event) {
    case CaptureEvent::kPress: {
      if (buttonsDown == 0) interfaceHolds = overInterface || modalOpen;
      const bool taken = interfaceHolds;
      buttonsDown |= bit;
      // A click in the view acts there and ends the typing at once.
      if (!taken) GiveKeyboardBack();
      return taken;
    }
    case CaptureEvent::kRelease:
      // Releases always reach the scene, which may hold the button.
      buttonsDown &= ~bit;
      return false;
    case CaptureEvent::kMotion:
      if (buttonsDown != 0) return interfaceHolds;
      return overInterface || modalOpen;
    case CaptureEvent::kWheel: {
      const bool taken = buttonsDown != 0 ? interfaceHolds : overInterface || modalOpen;
      if (!taken) GiveKeyboardBack();
      return taken;
    }
    case CaptureEvent::kKey:
    case CaptureEvent::kText: return Typing() || modalOpen;
    case CaptureEvent::kEndKey: {
      // The field sees its Return or Escape; the next key is the scene's again.
      const bool taken = Typing() || modalOpen;
      if (Typing()) {
        typing = false;
        expecting = 0;
      }
      return taken;
    }
    case CaptureEvent::kKeyUp: return false;
  }
  return false;
}

bool ImGuiCapture::TakeEndEdit() {
  const bool was = endEdit;
  endEdit = false;
  return was;
}
