// Start and end of the window system. The offscreen driver is used only when asked for
// explicitly (SDL_VIDEODRIVER=offscreen); without a display the program says so and stops.
#pragma once

// Starts SDL's video. On failure prints the cause on standard error and returns false.
bool InitVideo();
void ShutdownVideo();
// True when the window system is the headless offscreen one (tests).
bool VideoIsOffscreen();
