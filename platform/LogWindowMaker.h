// Who makes a loading window for code that was handed no log: the program registers the
// window's maker at start-up, so that the code below the interface never names a window.
#pragma once

class LogSink;

// Returns a new, unopened sink; whoever asked for it deletes it.
using LogWindowMaker = LogSink* (*)();

// Registers maker (null: none, the start state).
void SetLogWindowMaker(LogWindowMaker maker);
LogWindowMaker CurrentLogWindowMaker();
// A new sink from the registered maker, for the caller to Open, use and delete; null when no
// maker is registered (unit tests, tools), and the caller then reports nowhere.
LogSink* MakeLogWindow();
