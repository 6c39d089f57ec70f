// ErrorBox inside the main window: a modal ImGui window with the text and an OK button over
// the scene; Return, Escape and OK close it. It runs its own frames until then.
#pragma once

#include <functional>

// Makes ErrorBox use the modal whenever the main window's ImGui context exists.
void InstallMessageModal();

// Shows the modal and returns once it is closed (or the window is asked to close).
void RunMessageModal(const char* caption, const char* text);

// Tests see each frame of the modal, drawn and not yet shown, with its number from 0; an
// empty function removes the observer.
void SetMessageModalObserver(std::function<void(int frame)> observer);
