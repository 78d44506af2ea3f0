// SDL backend: the performance counter and the diagnostic output on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/sdl/sdl_internal.h"

bool SdlEnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NoteFailure("cannot start the video system: %s", SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; take them only when asked
  // for by name (SDL_VIDEODRIVER=offscreen renders without a display, for tests and pictures).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !(asked && std::strstr(asked, driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && x11[0]) {
      NoteFailure("cannot open a window: cannot open the display '%s' named by DISPLAY", x11);
    } else if (wayland && wayland[0]) {
      NoteFailure("cannot open a window: cannot open the display '%s' named by WAYLAND_DISPLAY",
                  wayland);
    } else {
      NoteFailure(
          "cannot open a window: no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen "
          "to draw without one)");
    }
    return false;
  }
  // Key presses are all the game reads from the keyboard; no text events.
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
  return true;
}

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

int SdlDebugLevel() {
  const char* flag = std::getenv("KULO01_DEBUG");
  if (!flag || !flag[0]) return 0;
  char* end = nullptr;
  long level = std::strtol(flag, &end, 10);
  if (*end != 0) return 1;  // any other word asks for the game's own lines
  return level <= 0 ? 0 : level >= 2 ? 2 : 1;
}

void PlatformDebugOutput(const char* text) {
  if (SdlDebugLevel() < 1 || !text) return;
  // Each piece of diagnostic output is a line of its own, named as the program's.
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '\n') --n;
  std::fprintf(stderr, "kulo01: %.*s\n", static_cast<int>(n), text);
  std::fflush(stderr);
}
