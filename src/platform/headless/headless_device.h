// Controls of the headless display and 3D device: what the fake driver offers (modes, depth
// and texture formats, device types), failures to inject, and the record of device calls that
// tests read call by call. Only tests and the headless runner include this.
#pragma once
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

// --- What the driver offers -----------------------------------------------------------------
// HeadlessReset restores the defaults named here.

/// Most display modes the driver lists.
inline constexpr int HeadlessModeCapacity = 64;
/// Most depth formats per device type, and texture formats.
inline constexpr int HeadlessFormatCapacity = 16;

/// A display-mode description as the driver lists it: width, height and pixel format set;
/// 8 bits per pixel is palettised, 16 is 5-6-5, 24 and 32 are 8-8-8 RGB.
SurfaceDesc HeadlessModeDesc(int32_t width, int32_t height, int32_t bitsPerPixel);

/// Replaces the display-mode list (at most HeadlessModeCapacity). Default: 640x480x16,
/// 640x480x32, 800x600x32, 1024x768x32, 1280x960x32, 1280x1024x32, 1600x1200x32,
/// 1920x1080x32, 320x240x8.
void HeadlessSetDisplayModes(const SurfaceDesc* modes, int count);

/// Pixel formats for the tables below.
PixelFormat HeadlessDepthFormat(uint32_t depthBits, uint32_t stencilBits);
PixelFormat HeadlessFormatA8R8G8B8();
PixelFormat HeadlessFormatX8R8G8B8();
PixelFormat HeadlessFormatA1R5G5B5();
PixelFormat HeadlessFormatA4R4G4B4();
PixelFormat HeadlessFormatR5G6B5();
PixelFormat HeadlessFormatPalette8();

/// Replaces the depth formats one device type offers, in order. Default for every type: one
/// format of 24 depth and 8 stencil bits.
void HeadlessSetDepthFormats(int32_t deviceType, const PixelFormat* formats, int count);

/// Replaces the texture formats every device offers, in order. Default: A8R8G8B8, A1R5G5B5,
/// A4R4G4B4, the 8-bit palettised format.
void HeadlessSetTextureFormats(const PixelFormat* formats, int count);

/// The device caps' render bit depths. Default BitDepth8 | BitDepth16 | BitDepth32.
void HeadlessSetRenderBitDepth(uint32_t flags);

/// Whether a device of this type can be created. Default: every type.
void HeadlessSetDeviceTypeAvailable(int32_t deviceType, bool available);

// --- Failures -------------------------------------------------------------------------------

/// Makes PlatformCreateDisplay fail.
void HeadlessFailCreateDisplay(bool fail);
/// Makes PlatformGet3D fail.
void HeadlessFailGet3D(bool fail);
/// Makes PlatformSetCooperativeLevel fail.
void HeadlessFailCooperativeLevel(bool fail);
/// A full-screen mode the display cannot show: setting it fails, and so does the full-screen
/// primary surface made after it. Up to 8; HeadlessReset clears them.
void HeadlessRefuseDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel);
/// Makes creation of surfaces whose caps share a bit with caps fail (0 stops it). With
/// afterCount n > 0 the first n such creations still succeed.
void HeadlessFailSurfaces(uint32_t caps, int afterCount);
/// Limits the failures of HeadlessFailSurfaces to surfaces of this size (0, 0: any size).
void HeadlessFailSurfacesOfSize(int32_t width, int32_t height);
/// Makes PlatformAddAttachedSurface fail.
void HeadlessFailAttach(bool fail);
/// Makes PlatformSetClipWindow fail.
void HeadlessFailClipWindow(bool fail);
/// Makes locks, or palette creation, fail.
void HeadlessFailLock(bool fail);
void HeadlessFailPalette(bool fail);
/// Marks every live primary, back-buffer, off-screen and depth surface lost (textures are
/// managed or in system memory and survive), as when another program takes the display.
void HeadlessLoseSurfaces();

// --- The graphics mirror ----------------------------------------------------------------------

struct GraphicsMirror;

/// Makes the display and the device mirror what they do to mirror (platform/mirror/
/// graphics_mirror.h): back buffers, textures, palettes, every device call and presents. Set it
/// before the first surface is made; none stops it. HeadlessReset stops it. What the headless
/// display and device answer stays the same with or without a mirror, but for the texture
/// formats and render bit depths, which become the mirror's real device's (as the game on that
/// device would choose among them).
void HeadlessSetMirror(const GraphicsMirror* mirror);

// --- Surfaces -------------------------------------------------------------------------------

/// What the display has been asked to do.
struct HeadlessDisplayInfo {
  bool live;                                        ///< a display object exists
  uint32_t cooperativeLevel;                        ///< the last flags set, 0 before any
  int32_t modeWidth, modeHeight, modeBitsPerPixel;  ///< the screen's mode (desktop, 32 bits)
  int32_t modeSwitches;                             ///< successful PlatformSetDisplayMode calls
  int32_t modeRestores;                             ///< PlatformRestoreDisplayMode calls
  int32_t liveSurfaces;                             ///< surfaces with a reference left
  int32_t livePalettes;                             ///< palettes with a reference left
  int32_t restores;     ///< surfaces given back by PlatformRestoreSurface
  int32_t flips;        ///< successful flips
  int32_t blits;        ///< successful blits
  WindowRect lastBlit;  ///< the destination of the last blit
  int32_t lastBlitSourceWidth, lastBlitSourceHeight;
};

/// The display's state.
HeadlessDisplayInfo HeadlessDisplay();

/// Whether a surface is lost; the depth surface attached to it, or none; whether it has a
/// clip window. False results for none.
bool HeadlessSurfaceLost(PlatformSurface* surface);
PlatformSurface* HeadlessAttachedDepth(PlatformSurface* surface);
bool HeadlessSurfaceClipped(PlatformSurface* surface);

/// A texture's pixel memory as the last unlock left it (rows at pitch); false for a surface
/// without pixel memory. Texture rows are padded: the pitch exceeds width x bytes.
bool HeadlessSurfacePixels(PlatformSurface* surface, SurfaceLock* out);

/// The 1024 palette bytes (red, green, blue, alpha per entry) of a surface's palette; none
/// when it has none.
const uint8_t* HeadlessSurfacePalette(PlatformSurface* surface);

// --- The 3D device and its call record ------------------------------------------------------
// The device is strict where a real one is: draws outside PlatformBeginScene/EndScene fail,
// unknown state numbers and stages are rejected, textures must be texture surfaces, and only
// one device exists at a time (it holds a reference to its back buffer). It starts with the
// usual defaults: depth test on when a depth buffer is attached, lighting on, culling CCW,
// blend ONE/ZERO, stage 0 MODULATE (colour) and SELECTARG1 (alpha), identity transforms and
// the whole target as viewport.

/// What a recorded device call was.
enum class DeviceCallKind : uint8_t {
  RenderState,        ///< state, value
  TextureStageState,  ///< stage, state, value
  SetTexture,         ///< stage, texture
  Transform,          ///< state (slot), matrix
  Light,              ///< stage (index), light
  LightEnable,        ///< stage (index), value (0/1)
  Material,           ///< material
  Viewport,           ///< viewport
  Clear,              ///< value (flags), color, z, stencil
  BeginScene,
  EndScene,
  Draw,                ///< primitive, vertexFormat, vertexCount, vertices
  DrawIndexed,         ///< the same with indexCount and indices
  GetCaps,             ///< (not recorded; for failure injection)
  EnumTextureFormats,  ///< (not recorded; for failure injection)
  Count,
};

/// One device call as the device received it.
struct DeviceCall {
  DeviceCallKind kind;
  bool failed;  ///< the call reported failure
  uint32_t stage, state, value;
  PlatformSurface* texture;
  float matrix[16];
  DeviceLight light;
  DeviceMaterial material;
  DeviceViewport viewport;
  uint32_t color;
  float z;
  uint32_t stencil;
  uint32_t primitive, vertexFormat, vertexCount, indexCount;
  int32_t vertexStart;  ///< first byte in the vertex store (HeadlessCallVertices)
  int32_t indexStart;   ///< first index in the index store (HeadlessCallIndices)
};

/// Calls kept; later calls are not.
inline constexpr int HeadlessCallCapacity = 16384;
/// Bytes of vertices and number of indices kept for the recorded draws.
inline constexpr int HeadlessVertexStoreBytes = 4 << 20;
inline constexpr int HeadlessIndexStoreCount = 1 << 16;

/// Number of recorded calls, and call i (0 first); calls beyond the capacity are not kept.
int HeadlessCallCount();
const DeviceCall& HeadlessCall(int i);
/// Forgets the recorded calls (the device's current state stays).
void HeadlessClearCalls();
/// The vertex bytes of a recorded draw (vertexCount x the format's stride), none when they
/// did not fit; its indices likewise.
const uint8_t* HeadlessCallVertices(const DeviceCall& call);
const uint16_t* HeadlessCallIndices(const DeviceCall& call);

/// Makes every device call of a kind report failure (recorded with failed set).
void HeadlessFailDeviceCalls(DeviceCallKind kind, bool fail);

/// The current state of the live device.
struct HeadlessDeviceState {
  bool live;                ///< a device exists
  int32_t deviceType;       ///< its DeviceType
  PlatformSurface* target;  ///< the back buffer it renders to
  int32_t devicesCreated;   ///< since reset
  uint32_t renderState[RenderStateCount];
  uint32_t stageState[TextureStageCount][TextureStageStateCount];
  PlatformSurface* texture[TextureStageCount];
  float transform[4][16];  ///< by TransformSlot (0 unused)
  DeviceLight light;
  bool lightEnabled;
  DeviceMaterial material;
  DeviceViewport viewport;
  bool inScene;
};

/// The device's state (all zero when none has been created since reset).
const HeadlessDeviceState& HeadlessDevice();
