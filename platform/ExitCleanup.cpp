// The exit-time choice between freeing everything and leaving it to the operating system.
#include "platform/ExitCleanup.h"

#include <cstdlib>
#include <cstring>

namespace {
// Three independent signs decide whether memory is freed at exit: how the program was compiled,
// what LD_PRELOAD names and an environment variable. One of them is enough.
bool SanitizerBuild() {
#if defined(KARVEL_SANITIZER_BUILD) || defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

bool LeakCheckerPreloaded() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload && (std::strstr(preload, "vgpreload") || std::strstr(preload, "heaptrack"));
}

bool Asked() {
  const char* value = std::getenv("KARVEL_FREE_AT_EXIT");
  // An empty value still counts as set, because only the exact text "0" declines.
  return value && std::strcmp(value, "0") != 0;
}
}  // namespace

bool FreeAtExit() {
  static const bool free = SanitizerBuild() || LeakCheckerPreloaded() || Asked();
  return free;
}
