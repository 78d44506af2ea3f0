// The graphics mirror: a real display and 3D device that draw, off screen, what the headless
// display and device are asked to draw, while the headless ones keep answering the game (modes,
// surfaces, results) exactly as without it. kulo01-sim draws its frames this way.
//
// The mirror is a window-less renderer. It has no screen: every back buffer the game makes
// (a flip chain's or an off-screen 3D surface) becomes a render target of its size with a
// depth-stencil buffer of its own; textures get the same description, pixels and palette; the
// device gets every call the headless device gets, with the mirror's handles, whatever the
// headless device answers (the profiler's bars are drawn outside a scene, which a strict device
// refuses and a real one draws); a present reads the presented back buffer back.
//
// The entry points below are implemented once (platform/mirror/renderer.cpp) on top of the real
// backend's device, compiled once and reached through its table (frame_device.h). Game code
// never includes this; the headless backend and the headless runner do.
#pragma once
#include <cstdint>
#include <string>

#include "platform/common/forwarding.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

/// The mirror's handles: the real device's own, opaque here.
using MirrorSurface = forwarded::PlatformSurface;
using MirrorDevice = forwarded::PlatformDevice;

/// What the headless display and device tell the mirror. Handles may be none (a mirror call that
/// failed earlier); every entry point then does nothing.
struct GraphicsMirror {
  /// A back buffer of width x height with a depth-stencil buffer; none on failure.
  MirrorSurface* (*createTarget)(int32_t width, int32_t height);
  /// A texture of the given description; none on failure.
  MirrorSurface* (*createTexture)(const SurfaceDesc* desc);
  /// The texture's pixels are now those of pixels (rows at their pitch).
  void (*writeTexture)(MirrorSurface* texture, const SurfaceLock* pixels);
  /// The palettised texture's palette is now 256 entries of red, green, blue, alpha made with
  /// caps; none takes the palette away.
  void (*setPalette)(MirrorSurface* texture, uint32_t caps, const uint8_t* entries);
  /// Drops the surface.
  void (*releaseSurface)(MirrorSurface* surface);
  /// A device of the type (another type when the mirror has not that one) drawing to target.
  MirrorDevice* (*createDevice)(int32_t deviceType, MirrorSurface* target);
  /// Drops the device.
  void (*releaseDevice)(MirrorDevice* device);
  /// The real device's entry points: the headless device passes every call of
  /// KULO01_DEVICE_CALL (platform_device_entries.h) on to them, with the mirror's handles.
  const forwarded::DeviceTable* device;
  /// The back buffer target was presented: the mirror reads it back as the latest frame.
  void (*present)(MirrorSurface* target);
  /// The texture formats the real device takes, in its order, and the bit depths it renders
  /// (DeviceCaps::renderBitDepth): what the headless device offers while mirrored, so that the
  /// game chooses its formats among those the real device can make.
  const PixelFormat* textureFormats;
  int32_t textureFormatCount;
  uint32_t renderBitDepth;
};

// --- For the headless runner -----------------------------------------------------------------

/// Opens the mirror of the real backend built into this program (a hidden window, the display
/// drawn off screen, its 3D object). None, with a one-line reason in *error, when it cannot (no
/// usable 3D context, or a build without a real backend).
const GraphicsMirror* FrameMirrorOpen(std::string* error);

/// Releases everything the mirror still holds and closes it; harmless when not open.
void FrameMirrorClose();

/// The first failure of a mirror call since opening (a target, texture or device that could not
/// be made, a frame that could not be read); empty when none.
const std::string& FrameMirrorFailure();

/// Presents seen since opening; each one replaces the latest frame.
int64_t FrameMirrorPresents();

/// Writes the latest frame as an 8-bit RGB PNG file with fixed settings (the same pixels give
/// the same bytes). False with a one-line reason when there is none or it cannot be written.
bool FrameMirrorWritePng(const char* path, std::string* error);
