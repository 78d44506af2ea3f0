// SDL backend as the mirror: the hidden window on SDL's display-less video driver that the
// display's GL context is made for, in place of the window module. Built only into the mirror
// library, under the names of platform/mirror/mirror_names.h.
#include <cstdlib>

#include "platform/failure.h"
#include "platform/mirror/mirror_backend.h"
#include "platform/sdl/sdl_internal.h"

struct PlatformWindow {
  SDL_Window* sdl;
};

namespace {

PlatformWindow Hidden = {nullptr};

}  // namespace

SDL_Window* SdlMainWindow() { return Hidden.sdl; }

void SdlClientSize(int* width, int* height) {
  *width = *height = 0;
  if (Hidden.sdl) SDL_GetWindowSize(Hidden.sdl, width, height);
}

// The mirror never changes the display's mode, so its window is never resized behind its back.
void SdlNoteWindowResized() {}

PlatformWindow* MirrorHostOpen() {
  if (Hidden.sdl) return &Hidden;
  // Drawing without a screen, whether or not one is there: the same pixels everywhere.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!SdlEnsureVideo()) return nullptr;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Frames are drawn in off-screen buffers with their own depth and stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Hidden.sdl =
      SDL_CreateWindow("Kulo01 frames", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!Hidden.sdl) {
    NoteFailure("cannot create a GL window: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return &Hidden;
}

void MirrorHostClose() {
  if (!Hidden.sdl) return;
  SdlReleaseWindowResources();
  SDL_DestroyWindow(Hidden.sdl);
  Hidden.sdl = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
