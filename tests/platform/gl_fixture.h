// A small off-screen GL target for the real backend's tests: the shared target (a hidden window,
// the display, a back buffer with a depth-stencil buffer and a 3D device) on SDL's offscreen
// video driver.
#pragma once
#include <cstdlib>

#include "platform/sdl/frame_capture.h"
// The read-back first: the shared target reads with it.
#include "platform/device_target.h"

/// Chooses SDL's display-less driver; must run before the video system starts.
inline void UseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

struct GlTarget : DeviceTestTarget {
  /// Opens everything for a width x height back buffer; false when any step fails.
  bool Open(int w, int h) {
    UseOffscreenVideo();
    return DeviceTestTarget::Open(w, h);
  }
};
