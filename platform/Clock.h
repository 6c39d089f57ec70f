// The clock of the frame loop: the high-resolution counter, the millisecond tick count and
// sleeping.
#pragma once

#include <cstdint>

uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();
uint32_t TickCount();
void SleepMs(uint32_t ms);
