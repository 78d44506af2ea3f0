// SDL backend: what it asks of X11 itself: the window property that SDL sets in a way the game
// does not want, and where the keyboard focus is (SDL's own record of it misses a focus that
// another client takes). Kept apart from the window module because the X11 headers define
// words (None, KeyCode) that the rest of the backend uses.
// It defines SdlMakeTopLevel and SdlX11HasFocus of sdl_internal.h, which it cannot include
// beside the X11 headers.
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

int SdlX11HasFocus(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  Display* display = info.info.x11.display;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == PointerRoot) return 1;  // the focus follows the pointer: no window is behind
  // The focus may lie on a window inside ours: walk up a few parents to the root.
  for (int depth = 0; depth < 8 && focus != 0; ++depth) {
    if (focus == info.info.x11.window) return 1;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return 0;
    focus = parent;
  }
  return 0;
#else
  (void)window;
  return -1;
#endif
}
