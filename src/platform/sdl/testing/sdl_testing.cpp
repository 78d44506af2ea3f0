// SDL backend: simulated window-system input for tests, pushed into SDL's own event queue so
// that it takes the same road as real input.
#include "platform/sdl/testing/sdl_testing.h"

#include "platform/sdl/gl_internal.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// Gives 0 when there is no main window. The events built below are still queued then, addressed to
// no window.
Uint32 WindowId() {
  SDL_Window* window = SdlMainWindow();
  return window ? SDL_GetWindowID(window) : 0;
}

// Only queues the event: SDL's own record of the window (size, flags) stays as it was, so a caller
// that needs both to agree must change the window first. The meaning of a and b depends on kind;
// for a size change they are width and height.
void PushWindowEvent(Uint8 kind, Sint32 a, Sint32 b) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = kind;
  e.window.data1 = a;
  e.window.data2 = b;
  SDL_PushEvent(&e);
}

SDL_Keycode KeycodeOf(SimulatedKey key) {
  switch (key) {
    case SimulatedKey::Up:
      return SDLK_UP;
    case SimulatedKey::Down:
      return SDLK_DOWN;
    case SimulatedKey::Left:
      return SDLK_LEFT;
    case SimulatedKey::Right:
      return SDLK_RIGHT;
    case SimulatedKey::LeftShift:
      return SDLK_LSHIFT;
    case SimulatedKey::RightShift:
      return SDLK_RSHIFT;
    case SimulatedKey::LeftControl:
      return SDLK_LCTRL;
    case SimulatedKey::RightControl:
      return SDLK_RCTRL;
    case SimulatedKey::F1:
      return SDLK_F1;
    case SimulatedKey::F2:
      return SDLK_F2;
    case SimulatedKey::Space:
      return SDLK_SPACE;
    case SimulatedKey::PageUp:
      return SDLK_PAGEUP;
    case SimulatedKey::F11:
      return SDLK_F11;
    // Takes A and any key without a case of its own, so a key added to SimulatedKey is sent as "a"
    // until it gets one here.
    default:
      return SDLK_a;
  }
}

}  // namespace

// A queued event leaves SDL's keyboard state and modifiers alone: after a simulated LeftShift
// press, SDL_GetModState does not report shift, and keysym.mod stays 0.
void SdlSimulateKey(SimulatedKey key, bool down, bool repeat) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = KeycodeOf(key);
  // Looked up from the keycode in the current layout, so that both fields name the same key.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  SDL_PushEvent(&e);
}

// The relative motion and held-button fields stay 0; only the position is filled in.
void SdlSimulateMouseMove(int32_t x, int32_t y) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void SdlSimulateButton(SimulatedButton button, bool down, int32_t x, int32_t y) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = WindowId();
  e.button.button = button == SimulatedButton::Left    ? SDL_BUTTON_LEFT
                    : button == SimulatedButton::Right ? SDL_BUTTON_RIGHT
                                                       : SDL_BUTTON_MIDDLE;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Two quick presses each arrive as a single click, never as a double one.
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void SdlSimulateUserResize(int32_t width, int32_t height) {
  SDL_Window* window = SdlMainWindow();
  if (!window) return;
  // Not through the window calls: to the backend this is a change it did not ask for.
  SDL_SetWindowSize(window, width, height);
  // Carries the same numbers just given to SDL, so the event and a query of the window's size can
  // agree.
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void SdlSimulateCloseRequest() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0); }

void SdlSimulateQuitRequest() {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void SdlSimulateMinimize() { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, 0, 0); }
void SdlSimulateRestore() { PushWindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0); }
void SdlSimulateExpose() { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED, 0, 0); }

// False for a null target too.
bool SdlFrameInWindow(PlatformSurface* target) {
  const gl::PlatformSurface* surface = PassAs<gl::PlatformSurface*>(target);
  return surface && surface->frameInWindow;
}

bool SdlBareWindowFrame(int32_t width, int32_t height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL reads these attributes when it creates the window and context, so they come first.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  // Creating the context also makes it current, in place of any other on this thread; after the
  // deletion below none is current.
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    return false;
  }
  glClearColor(0, 0, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  // Waits until GL has carried out everything above, so a timing of this call includes the
  // drawing.
  glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return true;
}
