// What the headless device asks of the headless display's surfaces: shared by display.cpp and
// device.cpp only.
#pragma once
#include "platform/mirror/graphics_mirror.h"
#include "platform/platform_display.h"

/// True for a live surface a device can render to (a back buffer or 3D off-screen surface).
bool HeadlessIsRenderTarget(PlatformSurface* surface);
/// True for a live texture surface.
bool HeadlessIsTexture(PlatformSurface* surface);
/// Adds a reference to a live surface (PlatformReleaseSurface drops it).
void HeadlessRetainSurface(PlatformSurface* surface);
/// True while display is the live display object.
bool HeadlessDisplayLive(PlatformDisplay* display);
/// The graphics mirror set with HeadlessSetMirror, or none.
const GraphicsMirror* HeadlessMirror();
/// A live surface's mirrored surface, or none.
MirrorSurface* HeadlessMirrorSurface(PlatformSurface* surface);
