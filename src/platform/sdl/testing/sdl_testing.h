// Input as the window system would deliver it, for tests of the SDL backend's translation of
// events into messages (a display-less video driver has no user to type or drag); and where
// the backend draws a frame, for tests of its presents.
#pragma once
#include <cstdint>

struct PlatformDevice;
struct PlatformSurface;

/// Keys the tests can press: some the backend tells apart and one it does not (A).
enum class SimulatedKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  Space,
  PageUp,
  F11,
  A
};

/// Mouse buttons the tests can press: left, right and one the game does not know.
enum class SimulatedButton : uint8_t { Left, Right, Middle };

/// Queues a key press or release (repeat: a further press while held).
void SdlSimulateKey(SimulatedKey key, bool down, bool repeat);

/// Queues a mouse move or a button press or release at client (x, y).
void SdlSimulateMouseMove(int32_t x, int32_t y);
void SdlSimulateButton(SimulatedButton button, bool down, int32_t x, int32_t y);

/// The user resizes the main window's client area to width x height (the window takes the
/// size and the window system reports the change).
void SdlSimulateUserResize(int32_t width, int32_t height);

/// The user asks to close the main window; or an interrupt asks the program to quit.
void SdlSimulateCloseRequest();
void SdlSimulateQuitRequest();

/// The window system minimises, restores or uncovers the main window.
void SdlSimulateMinimize();
void SdlSimulateRestore();
void SdlSimulateExpose();

/// Whether a back buffer's current (or last) frame is drawn straight into the window's
/// framebuffer rather than its own.
bool SdlFrameInWindow(PlatformSurface* target);

/// Opens a bare window of width x height with a GL context (SDL's offscreen driver unless
/// one is chosen), clears it and shows it, finished: what a start-up of any SDL and GL program
/// takes, for start-up benchmarks. False when it cannot.
bool SdlBareWindowFrame(int32_t width, int32_t height);
