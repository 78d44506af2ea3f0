// Reading back what the SDL backend's 3D device drew, and writing it as a PNG file: for tests
// and tools that want pictures. Only code linked with the SDL backend includes this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PlatformSurface;

/// Reads the back buffer the 3D device last drew to: width x height pixels of 4 bytes (red,
/// green, blue, alpha), top row first. False when no device has drawn.
bool PlatformCaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height);

/// The same for one back buffer (an off-screen surface or a flip chain's back buffer).
bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height);

/// Reads what the main window's framebuffer holds now (after a present: what the window
/// shows), top row first. False without a window.
bool PlatformCaptureWindow(std::vector<uint8_t>* rgba, int* width, int* height);

/// Waits until the device has finished everything drawn so far (for timing whole frames).
void PlatformFinishFrame();

/// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file (back buffers have
/// no alpha: it is left out) with fixed settings, so that the same pixels give the same bytes.
/// False (and no complete file) on failure.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height);

/// The same, with the reason of a failure in *reason (when given); with createNew the file is
/// made new and nothing that has the name already (a file, link or FIFO) is written over.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason);
