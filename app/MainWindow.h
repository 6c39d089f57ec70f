// The main window and its OpenGL context: client size from the screen height, centred,
// "Karvel 1.0", replaced once by a multisampled window where the display offers one.
#pragma once

#include <vector>

struct GLWindow;

struct ClientSize {
  int width, height;
};

// 400x300 up to a 480-pixel screen, 640x480 up to 600, 800x600 up to 768, else 1024x768.
ClientSize ClientSizeForScreenHeight(int screenHeight);

// The window the frame loop serves (owned here; it lives until the process ends).
extern GLWindow* mainWindow;
// Samples per pixel granted to the main window's context (0 without multisampling).
extern int mainWindowSamples;

// The sample counts to try, most first: the default tries 16, 8, 4, 2 for maxSamples -1, those
// of them not above maxSamples otherwise (none for 0).
std::vector<int> SampleTries(int maxSamples);

// Creates the main window with its context current and stores the client size in the
// Application. On failure shows "can't init OpenGL.(1)" or "(2)" under "ERROR" and returns
// false; the entry point then ends with status 255. The multisampled tries are those of
// SampleTries(maxSamples).
bool CreateMainWindow(int maxSamples = -1);
