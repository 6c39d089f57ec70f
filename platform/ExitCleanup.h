// Whether a process that is about to end frees what it holds first. Freeing a large figure
// costs tens of milliseconds that the operating system does in no time by taking the pages
// back; only a leak checker needs to see everything freed.
#pragma once

// True in sanitizer builds, under valgrind or heaptrack (found by the library they preload)
// and when KARVEL_FREE_AT_EXIT is set to anything but "0"; false otherwise. Read once.
bool FreeAtExit();
