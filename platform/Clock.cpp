// The clock on SDL's timer functions.
#include "platform/Clock.h"

#include <SDL.h>

uint64_t PerformanceCounter() { return SDL_GetPerformanceCounter(); }
uint64_t PerformanceFrequency() { return SDL_GetPerformanceFrequency(); }
uint32_t TickCount() { return SDL_GetTicks(); }
void SleepMs(uint32_t ms) { SDL_Delay(ms); }
