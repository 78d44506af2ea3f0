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
// The entry points below are implemented once for every backend (platform/mirror/renderer.cpp)
// on top of that backend's own display and device, built under the names of mirror_names.h.
// Game code never includes this; the headless backend and the headless runner do.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform_device.h"
#include "platform/platform_display.h"

/// The mirror's handles; opaque outside the mirror library.
struct MirrorSurface;
struct MirrorDevice;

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
  /// The device calls, as in platform_device.h.
  bool (*setRenderState)(MirrorDevice* device, uint32_t state, uint32_t value);
  bool (*setTextureStageState)(MirrorDevice* device, uint32_t stage, uint32_t state,
                               uint32_t value);
  bool (*setTexture)(MirrorDevice* device, uint32_t stage, MirrorSurface* texture);
  bool (*setTransform)(MirrorDevice* device, uint32_t slot, const float matrix[16]);
  bool (*setLight)(MirrorDevice* device, uint32_t index, const DeviceLight* light);
  bool (*lightEnable)(MirrorDevice* device, uint32_t index, bool enable);
  bool (*setMaterial)(MirrorDevice* device, const DeviceMaterial* material);
  bool (*setViewport)(MirrorDevice* device, const DeviceViewport* viewport);
  bool (*clear)(MirrorDevice* device, uint32_t flags, uint32_t color, float z, uint32_t stencil);
  bool (*beginScene)(MirrorDevice* device);
  bool (*endScene)(MirrorDevice* device);
  bool (*drawPrimitive)(MirrorDevice* device, uint32_t primitive, uint32_t vertexFormat,
                        const void* vertices, uint32_t vertexCount, uint32_t flags);
  bool (*drawIndexedPrimitive)(MirrorDevice* device, uint32_t primitive, uint32_t vertexFormat,
                               const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                               uint32_t indexCount, uint32_t flags);
  /// The back buffer target was presented: the mirror reads it back as the latest frame.
  void (*present)(MirrorSurface* target);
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
