// SDL backend: the X11 window property that SDL sets in a way the game does not want. Kept
// apart from the window module because the X11 headers define words (None, KeyCode) that the
// rest of the backend uses.
// It defines SdlMakeTopLevel of sdl_internal.h, which it cannot include beside the X11 headers.
#include <SDL.h>
#include <SDL_syswm.h>

void SdlMakeTopLevel(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  // SDL marks a window transient for the root window where the window-manager hint atom does
  // not exist yet, that is on a server without a window manager. With the atom in place its
  // later border changes go through the hint instead.
  XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XDeleteProperty(display, info.info.x11.window, XA_WM_TRANSIENT_FOR);
  XFlush(display);
#else
  (void)window;
#endif
}
