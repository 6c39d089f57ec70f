// The one registered maker of loading windows.
#include "platform/LogWindowMaker.h"

namespace {
LogWindowMaker registeredMaker = nullptr;
}  // namespace

void SetLogWindowMaker(LogWindowMaker maker) { registeredMaker = maker; }

LogWindowMaker CurrentLogWindowMaker() { return registeredMaker; }

LogSink* MakeLogWindow() { return registeredMaker ? registeredMaker() : nullptr; }
