// SDL backend for the frame writer of the headless runner: the GL device (compiled once, the
// same as the game's) with the hidden window on SDL's display-less video driver that its GL
// context is made for, in place of the window module. Linked only beside the headless backend.
#include <cstdlib>

#include "platform/failure.h"
#include "platform/mirror/frame_device.h"
#include "platform/sdl/gl_internal.h"
#include "platform/sdl/sdl_internal.h"

namespace {

/// The window the frame writer draws for; the GL device asks for it through SdlMainWindow.
struct HiddenWindow {
  SDL_Window* sdl;
};

HiddenWindow Hidden = {nullptr};

}  // namespace

SDL_Window* SdlMainWindow() { return Hidden.sdl; }

void SdlClientSize(int* width, int* height) {
  *width = *height = 0;
  if (Hidden.sdl) SDL_GetWindowSize(Hidden.sdl, width, height);
}

// The frame writer never changes the display's mode, so its window is never resized behind its
// back.
void SdlNoteWindowResized() {}

namespace {

forwarded::PlatformWindow* OpenWindow() {
  auto* window = reinterpret_cast<forwarded::PlatformWindow*>(&Hidden);
  if (Hidden.sdl) return window;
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
  return window;
}

void CloseWindow() {
  if (!Hidden.sdl) return;
  gl::SdlReleaseWindowResources();
  SDL_DestroyWindow(Hidden.sdl);
  Hidden.sdl = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

const FrameDevice* RealFrameDevice() {
  static const FrameDevice device = {
      &gl::DeviceTable(), OpenWindow, CloseWindow,
      &ForwardAs<decltype(FrameDevice::captureSurface), &gl::CaptureSurface>::Call, gl::WritePng};
  return &device;
}
