// Reading back what the web backend's 3D device drew: for its tests, which check its pixels.
// Only code linked with the web backend includes this.
#pragma once
#include <cstdint>
#include <vector>

struct PlatformSurface;

/// Reads one back buffer (an off-screen surface or a flip chain's back buffer): width x height
/// pixels of 4 bytes (red, green, blue, alpha), top row first. False for any other surface.
bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height);
