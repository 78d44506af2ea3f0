// Reading back what the Win32 backend's 3D device drew: a back buffer's pixels as 8-bit RGBA,
// and pictures written as PNG files. For tests and tools that want pictures; game code never
// includes this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlatformSurface;

/// Reads a back buffer (an off-screen 3D surface or a flip chain's back buffer): width x
/// height pixels of 4 bytes (red, green, blue, alpha 255), top row first. False on failure.
bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height);

/// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file with fixed
/// settings (the same pixels give the same bytes; the image data is stored, not compressed).
/// False (and no complete file) on failure.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height);

/// The same, with the reason of a failure in *reason (when given); with createNew the file is
/// made new and nothing that has the name already (a file, link or FIFO) is written over.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason);
