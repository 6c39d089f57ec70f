// Start and end of the window system. The offscreen driver is used only when asked for
// explicitly (SDL_VIDEODRIVER=offscreen) or for a run without a window; without a display
// the program says so and stops.
#pragma once

// Starts SDL's video. On failure prints the cause on standard error and returns false.
// windowless (a run that shows nothing, such as --export) takes the offscreen driver when no
// driver is asked for.
bool InitVideo(bool windowless = false);
void ShutdownVideo();
// True when the window system is the headless offscreen one (tests).
bool VideoIsOffscreen();
