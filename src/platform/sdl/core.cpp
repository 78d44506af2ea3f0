// SDL backend: the performance counter and the diagnostic output on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/sdl/sdl_internal.h"

bool PlatformQueryFrequency(int64_t* out) {
  uint64_t frequency = SDL_GetPerformanceFrequency();
  if (frequency == 0) return false;
  *out = static_cast<int64_t>(frequency);
  return true;
}

bool PlatformQueryCounter(int64_t* out) {
  *out = static_cast<int64_t>(SDL_GetPerformanceCounter() & 0x7FFFFFFFFFFFFFFFull);
  return true;
}

void PlatformDebugOutput(const char* text) {
  const char* flag = std::getenv("KULO01_DEBUG");
  if (!flag || !flag[0] || std::strcmp(flag, "0") == 0) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
