// Shared state of the SDL backend's modules: SDL's video start-up, the one main window, and the
// hooks by which the window module (or the frame writer's hidden window, frame_host.cpp) tells
// the GL device (gl_internal.h) about the window. Only files of this backend include it.
#pragma once
#include <SDL.h>

#include "platform/platform_window.h"
#include "platform/sdl/x11_guard.h"

/// Starts SDL's video subsystem once; false (with a failure note) when it cannot start.
bool SdlEnsureVideo();

/// Under the address sanitizer, keeps the GL and D-Bus libraries loaded to the end so that the
/// leak check can pass their allocations; nothing otherwise.
void SdlKeepSystemLibraries();

/// The SDL window behind the main window; none before creation and after destruction.
SDL_Window* SdlMainWindow();

/// The main window's current client size as the window system reports it.
void SdlClientSize(int* width, int* height);

/// Makes a new, not yet shown window an ordinary top-level window for the window system
/// (SDL marks it transient for the root window on an X server that runs no window manager).
void SdlMakeTopLevel(SDL_Window* window);

/// Whether the X server gives the keyboard focus to the window (or a window inside it), or lets
/// it follow the pointer: 1 yes, 0 no, -1 when the window is not an X11 one.
int SdlX11HasFocus(SDL_Window* window);

/// The level KULO01_DEBUG asks for: 0 (unset, empty or "0"), 1 for the game's own diagnostic
/// lines, 2 (or more) for the libraries' messages too.
int SdlDebugLevel();

/// While it lives, what the libraries underneath print on standard error goes nowhere (unless
/// KULO01_DEBUG=2 asks for the libraries' messages): their complaints while they start or
/// probe (a sound server, a Wayland display without XDG_RUNTIME_DIR) come before the one line
/// of our own that says what happened, and only that line is shown.
class SdlQuietLibraries {
 public:
  SdlQuietLibraries();
  ~SdlQuietLibraries();
  SdlQuietLibraries(const SdlQuietLibraries&) = delete;
  SdlQuietLibraries& operator=(const SdlQuietLibraries&) = delete;

 private:
  int saved_ = -1;  ///< standard error as it was, or -1 when it was left alone
};

/// Resynchronises the window module's idea of the client size after the display module has
/// resized the window itself (a full-screen switch), and delivers Size when it changed.
void SdlNoteWindowResized();
