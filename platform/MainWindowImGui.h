// The main window's one Dear ImGui context with its SDL and OpenGL2 back ends. Events reach
// ImGui before the scene; what ImGui captures the scene never sees. The widgets of a frame
// are issued by ui/ between BeginMainWindowImGuiFrame and EndMainWindowImGuiFrame.
#pragma once

#include <functional>

#include "platform/InputState.h"

union SDL_Event;

// Needs the main window's GL context current. False (and no context) when SDL has no main
// window; the program then runs without the in-window interface.
bool InitMainWindowImGui();
void ShutdownMainWindowImGui();
bool MainWindowImGuiActive();

// Feeds one main-window event to ImGui; true when the scene must not see it: mouse presses,
// motion and the wheel over an ImGui window (or while ImGui holds the mouse), keys while a
// text field has the keyboard. Releases always reach the scene, which may hold the button.
// Return, Escape and a click or wheel notch in the view give the keyboard back to the scene
// at once (see ImGuiCapture).
bool MainWindowImGuiTakesEvent(const SDL_Event& event);
// A field will take the keyboard in a coming frame: keys typed until then are its own.
void ExpectMainWindowImGuiTyping();

// With a replay the mouse comes from the recording, one InputState per update step, and the
// live mouse and keys reach neither ImGui nor the scene.
void SetMainWindowImGuiReplay(bool on);
bool MainWindowImGuiReplay();
void FeedMainWindowImGuiInput(const InputState& input);
// Whether ImGui held the mouse in its last frame; whether a field (or a modal) has the
// keyboard now.
bool MainWindowImGuiWantsMouse();
bool MainWindowImGuiWantsKeyboard();
// Whether the client pixel (x, y) lies on a window ImGui drew in its last frame that takes
// input.
bool MainWindowImGuiCovers(int x, int y);
// Whether ImGui's last frame saw a mouse button down.
bool MainWindowImGuiHoldsMouse();
// Whether an event now needs an ImGui frame to take effect: a button held or an item active
// in ImGui (its release must be seen), or the pointer over one of its windows (a click there
// acts in the frame that sees it; the hover that the last frame computed may be stale).
bool MainWindowImGuiNeedsFrame();
// Mouse events that the interface had wait for their own frames (a quick drag of a number
// is a press, a move and a release that each need one), without any event to ask for them.
bool MainWindowImGuiMouseWaits();
// A window (a combo's list, a popup) opened in the last frame and kept hidden while ImGui
// measured it: the next frame shows it, without any event to ask for it.
bool MainWindowImGuiWindowAppearing();

// One ImGui frame over what the main window's back buffer holds; Begin makes the main ImGui
// context current (the loading window keeps its own).
void BeginMainWindowImGuiFrame();
void EndMainWindowImGuiFrame();
// Between Begin and End.
bool MainWindowImGuiInFrame();

// While ErrorBox shows its modal the scene behind it is drawn by this function (the scene
// without the interface); it returns false when there is no scene yet (during loading),
// and the back buffer is then cleared to grey.
void SetMainWindowBackdrop(std::function<bool()> drawScene);
void DrawMainWindowBackdrop();
void SwapMainWindow();
