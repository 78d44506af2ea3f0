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
  if (SdlDebugLevel() < 1 || !text) return;
  // Each piece of diagnostic output is a line of its own, named as the program's.
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '\n') --n;
  std::fprintf(stderr, "kulo01: %.*s\n", static_cast<int>(n), text);
  std::fflush(stderr);
}

// A program started from a desktop's menu logs its standard error: that line is all it shows.
void PlatformShowStartFailure(const char*) {}
