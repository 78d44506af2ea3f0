// SDL backend: starting SDL's video subsystem, for the window and for the mirror's hidden one.
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/sdl/sdl_internal.h"

namespace {

/// A hang-up or a quit from the keyboard (Ctrl-\) ends the game as a termination request
/// does: SDL turns that into a quit, and the game ends cleanly (a recording gets its last
/// lines and its end).
void OnEndSignal(int) { raise(SIGTERM); }

}  // namespace

bool SdlEnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  SdlKeepSystemLibraries();
  int started;
  {
    // The drivers SDL tries on the way print their own complaints (Wayland's about a missing
    // XDG_RUNTIME_DIR); what failed is said below, in one line.
    SdlQuietLibraries quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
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
  // A hang-up or a quit that nobody asked to ignore (as nohup does) ends the game cleanly.
  const int endSignals[] = {SIGHUP, SIGQUIT};
  for (int sig : endSignals) {
    struct sigaction current = {};
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
      std::signal(sig, OnEndSignal);
  }
  // Key presses are all the game reads from the keyboard; no text events.
  SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
  SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
  return true;
}
