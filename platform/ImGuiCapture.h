// Which main-window events the in-window interface keeps from the scene, and when the
// keyboard goes back to the scene. Pure: MainWindowImGui says what each event is and where
// the interface's windows are, so that the rule is tested without a window.
#pragma once

enum class CaptureEvent {
  kPress,    // a mouse button went down
  kRelease,  // a mouse button went up
  kMotion,
  kWheel,
  kKey,      // a key went down
  kText,     // text was typed (or is being composed)
  kKeyUp,
  kEndKey,   // Return, the keypad's Enter or Escape went down
};

class ImGuiCapture {
 public:
  // The interface's frame ended; textActive: a text field has the keyboard.
  void FrameEnded(bool textActive);
  // A field was asked to take the keyboard in a coming frame (SHIFT+CTRL+S): keys typed
  // until then are the field's, not shortcuts.
  void ExpectTyping();
  // The event, with whether the pointer is over one of the interface's windows (the
  // rectangles of its last frame) and whether a modal window of it is open. True when the
  // scene must not see it; the interface is fed every event either way, except text while
  // nothing types (Feeds).
  // button: the mouse button of a press or a release, from 0.
  bool Takes(CaptureEvent event, bool overInterface, bool modalOpen, int button = 0);
  // Whether the interface is given an event of this kind now (asked before Takes).
  bool Feeds(CaptureEvent event, bool modalOpen) const;
  // A click or wheel notch in the view, Return or Escape took the keyboard from a field: its
  // edit must end in the next frame (a wheel does not end it by itself). Asked once.
  bool TakeEndEdit();
  // A mouse button is down that was pressed over the interface.
  bool InterfaceHolds() const { return buttonsDown != 0 && interfaceHolds; }
  // Keys go to a field, not to the scene.
  bool Typing() const { return typing || expecting > 0; }

 private:
  bool typing = false;
  int expecting = 0;  // frames left for an expected field to take the keyboard
  bool endEdit = false;
  // Who had the mouse button that is down: the press decides until every button is up.
  unsigned buttonsDown = 0;  // a bit per button: a lost release is mended by the next one
  bool interfaceHolds = false;
  void GiveKeyboardBack();
};
