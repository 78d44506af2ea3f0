// The graphics context: the main window, the display and its mode list, the surfaces and the
// 3D device, the tick clock, the texture table, and the transforms and light vector that mesh
// drawing uses.
#pragma once
#include <cstdint>
#include <vector>

#include "clock/frame_clock.h"
#include "math/types.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"
#include "platform/platform_window.h"
#include "resource/extent.h"

/// How the context shows its frames.
enum WindowKind : int32_t {
  WindowKindWindowed = 1,    ///< a framed window; the back buffer is blitted to its client area
  WindowKindFullScreen = 2,  ///< the whole screen in a display mode; frames are flipped
};

/// One entry of the display-mode list.
struct DisplayMode {
  int16_t Width;         ///< pixels
  int16_t Height;        ///< pixels
  int16_t BitsPerPixel;  ///< colour depth
  int16_t Kind;          ///< WindowKind: 1 the windowed entry, 2 a full-screen mode
};

/// Texture slots and texture groups the table holds.
inline constexpr int32_t TextureSlotCapacity = 256;
inline constexpr int32_t TextureGroupCapacity = 256;

/// Texture creation flags.
enum TextureFlags : uint32_t {
  TextureLayoutMask = 0xFF,   ///< the layout byte
  TextureLayoutSingle = 0,    ///< each entry counts as one image; never uploaded
  TextureLayoutChain = 1,     ///< each entry is a chain of images linked by their next offsets
  TextureCompressed = 0x100,  ///< each entry is a compressed block
  TextureArchive = 0x200,     ///< the source is a container of entries
};

/// The device surface of one image.
struct TextureSlot {
  PlatformSurface* Surface;  ///< the texture surface, or none
  PlatformPalette* Palette;  ///< its palette (palettised surfaces only), or none
};

/// A created texture: one resource's images in a contiguous run of slots.
struct TextureGroup {
  Extent Source;       ///< the resource; it stays loaded while the group exists
  TextureSlot* Slots;  ///< the first slot of the run
  int32_t Count;       ///< slots in the run: the number of images in the source
  uint32_t Flags;      ///< TextureFlags
  int32_t Next;        ///< the next group in the list; -1 ends it; -2 marks a free record
};

/// A texture-format search: the format wanted and the best found so far.
struct TextureFormatQuery {
  PixelFormat Wanted;  ///< only flags and bitCount are read
  PixelFormat Chosen;  ///< the format chosen so far
  int32_t Found;       ///< non-zero once Chosen holds a format
};

/// The graphics context. One static instance exists.
class CD3DContext {
 public:
  /// No size yet (see InitWindowedSize), an empty texture table, clock rate 30, identity
  /// transforms and the light pointing up. Asks nothing of the platform.
  CD3DContext();
  /// Shutdown, then frees the mode list.
  virtual ~CD3DContext();

  // --- Window, display and modes ---

  /// Takes the windowed size from the desktop (WindowedSizeForDesktop): Width and Height, and
  /// the windowed entry's WindowedWidth and WindowedHeight. The first CreateMainWindow does it.
  void InitWindowedSize();

  /// Creates the main window of the given class and title; kind 0 keeps Kind. Windowed, its
  /// client area is Width x Height (taken from the desktop the first time); full screen, a
  /// popup over the desktop.
  bool CreateMainWindow(int32_t showCommand, const char* className, const char* title,
                        int32_t kind);
  /// Creates the display, the display-mode list and the surfaces of the current kind.
  bool InitDirectDraw();
  /// Appends a 32-bit RGB full-screen mode to the list (the enumeration callback).
  static int32_t AddDisplayModeCallback(const SurfaceDesc* mode, void* modes);
  /// Entries of the mode list (0 before InitDirectDraw).
  int32_t ModeCount() const;
  /// Entry index of the mode list, none when out of range.
  const DisplayMode* GetMode(int32_t index) const;
  /// True when mode's kind, depth, width and height are the current ones.
  bool IsCurrentMode(const DisplayMode& mode) const;
  /// 0: any device type may be tried; 1..4: only that one. False (unchanged) otherwise.
  bool SetDevicePreference(int32_t preference);
  /// True while the 3D object exists (the device is ready).
  bool IsReady() const;
  /// Releases textures, device, surfaces and display; harmless when repeated.
  void Shutdown();
  /// Identity world and world-view, light direction (0, 1, 0).
  void ResetTransforms();

  // --- Surfaces, device, mode switches, present ---

  /// Creates the primary surface and back buffer for Kind, Width and Height.
  bool CreateSurfaces();
  /// Releases depth buffer, back buffer and primary surface (restoring the display mode when
  /// in full screen).
  void ReleaseSurfaces();
  /// Releases the 3D device and the 3D object (each cleared): the context is not ready after.
  void ReleaseDevice();
  /// Creates the 3D device with a depth buffer of at least 8 stencil bits.
  bool CreateDevice();
  /// Takes the first depth format with depth and at least 8 stencil bits (enumeration
  /// callback; result is a PixelFormat).
  static int32_t DepthFormatCallback(const PixelFormat* format, void* result);
  /// Rebuilds surfaces and device for a size, depth (-1 keeps) and kind (0 keeps). Leaving a
  /// window for full screen makes the window's size the windowed entry's; coming back to a
  /// window that was maximised maximises it again.
  bool SetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);
  /// SetMode, falling back to the previous mode when it fails.
  bool TrySetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);
  /// Remembers the client position of a windowed context.
  void OnWindowMove(int32_t x, int32_t y);
  /// Restores lost surfaces, stamps the frame time, shows the back buffer.
  void Present();
  /// Sets the device viewport to the whole of surface (none: the back buffer).
  void SetViewport(PlatformSurface* surface);

  // --- The texture table ---

  /// Empties the table.
  void InitTextureTable();
  /// Registers a texture and uploads it when its layout is a chain; none on failure.
  TextureGroup* CreateTexture(Extent source, uint32_t flags);
  /// Counts the images of source and reserves their slots; none on failure.
  TextureGroup* RegisterTexture(Extent source, uint32_t flags);
  /// Takes a group record and count slots; none when either runs out.
  TextureGroup* AllocTextureGroup(Extent source, int32_t count, uint32_t flags);
  /// Makes the missing surfaces of a group from its source. True when every slot got one.
  bool UploadTexture(TextureGroup* group);
  /// Releases the surfaces of a group; the group stays registered.
  bool ReleaseTextureSurfaces(TextureGroup* group);
  /// The same for every group.
  bool ReleaseAllTextureSurfaces();
  /// Uploads every group again; true when every upload succeeded.
  bool RestoreTextures();
  /// Unregisters a group (none: every group), releasing its surfaces and slots.
  void ReleaseTextures(TextureGroup* group);
  /// Removes count slots from first on, closing the gap.
  void RemoveTextureSlots(TextureSlot* first, int32_t count);
  /// Keeps the last 8-bit palettised format enumerated (query is a TextureFormatQuery).
  static int32_t PaletteFormatCallback(const PixelFormat* format, void* query);
  /// Keeps the format with the most alpha bits (query is a TextureFormatQuery).
  static int32_t AlphaFormatCallback(const PixelFormat* format, void* query);

  // --- Transforms, light, default state, meshes ---

  /// Hands the view (and world, none: identity) to the device and keeps WorldMatrix and
  /// WorldViewMatrix.
  void SetTransforms(const Mat4* view, const Mat4* world);
  /// The light vector is the unit direction d.
  void SetLightDirection(const Vec3& direction);
  /// The light vector is the position p.
  void SetLightPosition(const Vec3& position);
  /// Sets the default render and texture-stage states between objects (argument unused).
  void ResetRenderStates(int32_t unused);
  /// Draws a mesh with a texture group (or none): 0 when every batch was drawn, -1 for a
  /// missing or damaged mesh or a failed material or draw.
  int32_t DrawMesh(Extent mesh, const TextureGroup* group);

  PlatformDisplay* Display;         ///< made by InitDirectDraw; none before and after shutdown
  Platform3D* Object3D;             ///< the display's 3D object; present while ready
  PlatformDevice* Device;           ///< the 3D device
  PlatformSurface* PrimarySurface;  ///< the screen or the window
  PlatformSurface* BackBuffer;      ///< the render target
  PlatformSurface* DepthStencil;    ///< depth buffer with stencil, attached to BackBuffer
  PlatformWindow* Window;           ///< the main window
  Mat4 WorldMatrix;                 ///< world transform last handed to the device
  Mat4 WorldViewMatrix;             ///< WorldMatrix x the view last set
  Vec3 LightVector;                 ///< light direction or position (LightIsPosition)
  int32_t LightIsPosition;          ///< 0: LightVector is a unit direction; 1: a position
  int32_t Kind;                     ///< WindowKind
  int32_t DevicePreference;         ///< 0 every device type; 1..4 only that one
  int32_t CreatedDeviceType;        ///< the type of the created device
  int32_t DepthDeviceType;          ///< the type whose depth formats gave the z-buffer; -1 none
  const char* DeviceName;           ///< name of the created device type
  int32_t Width, Height;            ///< back-buffer size; in a window also the client size
  int32_t WindowX, WindowY;         ///< remembered position of the window
  int32_t BitsPerPixel;             ///< colour depth for full screen
  /// The windowed entry: the window's size when full screen was last entered from it (the
  /// first-run size before), to which the entry returns.
  int32_t WindowedWidth, WindowedHeight, WindowedBitsPerPixel;
  int32_t WindowMaximised;         ///< 1 while the window is maximised (kept through full screen)
  FrameClock Clock;                ///< the tick clock
  std::vector<DisplayMode> Modes;  ///< the display-mode list; entry 0 is the window
  int32_t SlotsUsed;               ///< slots 0 to SlotsUsed - 1 are in use
  int32_t GroupHead;               ///< the newest group, -1 when none
  TextureSlot SlotTable[TextureSlotCapacity];    ///< the slots
  TextureGroup GroupPool[TextureGroupCapacity];  ///< the group records
};

/// Gouraud shading, material colours from the vertices, lighting, specular and local viewer
/// off, no texture on stage 0: the states that the default state and the particles share.
void SetVertexColourStates(PlatformDevice* device);

/// Stage 0 the texture times the vertex colour, in colour and in alpha, filtered linearly
/// without mipmaps; the other stages off and without textures; alpha blending over what is
/// drawn: the states of the text and the particles. Stage 0's texture is the caller's.
void SetAlphaTexturedStates(PlatformDevice* device);

/// The name of a device type (1..4), none for others.
const char* DeviceTypeName(int32_t deviceType);

/// The windowed size the context takes for a desktop: the largest 4:3 rectangle inside three
/// quarters of it, each side clamped to 160..640 and 120..480.
void WindowedSizeForDesktop(int32_t desktopWidth, int32_t desktopHeight, int32_t* width,
                            int32_t* height);
