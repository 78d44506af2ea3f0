// What a backend's mirror library provides besides its display and device (see
// graphics_mirror.h): the hidden window its display draws for, and reading a back buffer back.
// Built, like the rest of that library, under the names of mirror_names.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_display.h"
#include "platform/platform_window.h"

/// Makes the backend draw without a screen and opens the window its display and device draw
/// for (hidden, never shown). None, with the reason noted (NoteFailure), when it cannot.
PlatformWindow* MirrorHostOpen();

/// Closes what MirrorHostOpen opened; the display must have been released first.
void MirrorHostClose();

/// Reads a back buffer: width x height pixels of 4 bytes (red, green, blue, alpha), top row
/// first. False on failure.
bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height);

/// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file with fixed
/// settings (the same pixels give the same bytes). False (and no complete file) on failure.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height);

/// The same, with the reason of a failure in *reason (when given); with createNew the file is
/// made new and nothing that has the name already (a file, link or FIFO) is written over.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason);
