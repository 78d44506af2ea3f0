// SDL backend: the performance counter and the diagnostic output on standard error.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/sdl/sdl_internal.h"

namespace {

/// A hang-up ends the game as a termination request does: SDL turns that into a quit.
void OnHangUp(int) { raise(SIGTERM); }

}  // namespace

bool SdlEnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  SdlKeepSystemLibraries();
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
    NoteFailure(
        "cannot open a window: no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen "
        "to draw without one)");
    return false;
  }
  // A hang-up that nobody asked to ignore (as nohup does) ends the game cleanly.
  struct sigaction hangUp = {};
  if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler == SIG_DFL)
    std::signal(SIGHUP, OnHangUp);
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

void PlatformDebugOutput(const char* text) {
  const char* flag = std::getenv("KULO01_DEBUG");
  if (!flag || !flag[0] || std::strcmp(flag, "0") == 0) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}
