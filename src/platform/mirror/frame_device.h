// The real device the frame writer of the headless runner draws with (graphics_mirror.h): the
// device of the real backend built into this program, compiled once and reached through its
// table, with the hidden window it draws for and its reading of frames. Each real backend
// defines RealFrameDevice in its frame_host.cpp; a build without one, in mirror/none.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/forwarding.h"

/// What the frame writer uses of a real device.
struct FrameDevice {
  /// The device's display and 3D entry points.
  const forwarded::DeviceTable* calls;
  /// Makes the device draw without a screen and opens the window it draws for (hidden, never
  /// shown). None, with the reason noted (NoteFailure), when it cannot.
  forwarded::PlatformWindow* (*openWindow)();
  /// Closes what openWindow opened; the display must have been released first.
  void (*closeWindow)();
  /// Reads a back buffer: width x height pixels of 4 bytes (red, green, blue, alpha), top row
  /// first. False on failure.
  bool (*captureSurface)(forwarded::PlatformSurface* surface, std::vector<uint8_t>* rgba,
                         int* width, int* height);
  /// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file with fixed
  /// settings (the same pixels give the same bytes). False (and no complete file) on failure,
  /// with the reason in *reason (when given); with createNew nothing that has the name already
  /// is written over.
  bool (*writePng)(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
                   std::string* reason);
};

/// The real device of this program; none in a build without a real backend.
const FrameDevice* RealFrameDevice();
