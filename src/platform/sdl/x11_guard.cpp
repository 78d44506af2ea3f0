// SDL backend on X11: a window destroyed by another client (a window manager, xdotool) must
// not end the program through Xlib's default error handler. Errors on drawables after the
// window is gone are taken as its loss, as is its DestroyNotify; the window module then ends
// the game through the window's own destruction, with one line on standard error.
#include "platform/sdl/x11_guard.h"

#include <SDL_syswm.h>

namespace {

XErrorHandler Previous = nullptr;
Window Watched = 0;
bool Lost = false;

int OnXError(Display* display, XErrorEvent* error) {
  // Drawing, swapping or placing a window that no longer exists fails with these.
  if (Watched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    Lost = true;
    return 0;
  }
  return Previous ? Previous(display, error) : 0;
}

}  // namespace

void SdlWatchWindow(SDL_Window* window) {
  Lost = false;
  Watched = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Watched = info.info.x11.window;
  XErrorHandler old = XSetErrorHandler(OnXError);
  if (old != OnXError) Previous = old;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void SdlStopWatchingWindow() { Watched = 0; }

void SdlSystemEvent(const SDL_Event& e) {
  if (!Watched || e.type != SDL_SYSWMEVENT || !e.syswm.msg ||
      e.syswm.msg->subsystem != SDL_SYSWM_X11)
    return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == Watched) Lost = true;
}

bool SdlWindowLost() { return Watched && Lost; }
