// The graphics context: the main window, the display and its mode list, the surfaces and the
// 3D device, the tick clock and the texture table.
#pragma once
#include <cstdint>

#include "app/frame_clock.h"
#include "platform/platform_window.h"
#include "resource/extent.h"

/// A created texture: one resource's images in a run of texture slots.
struct TextureGroup;

/// The graphics context. One static instance exists.
class CD3DContext {
 public:
  CD3DContext();
  virtual ~CD3DContext();

  /// Creates the main window of the given class and title; kind 0 keeps Kind.
  bool CreateMainWindow(int32_t showCommand, const char* className, const char* title,
                        int32_t kind);
  /// Creates the display, the display-mode list and the surfaces of the current kind.
  bool InitDirectDraw();
  /// 0: any device type may be tried; 1..4: only that one. False (unchanged) otherwise.
  bool SetDevicePreference(int32_t preference);
  /// Creates the 3D device with a depth buffer of at least 8 stencil bits.
  bool CreateDevice();
  /// True while the device exists.
  bool IsReady() const;
  /// Releases everything; harmless when repeated.
  void Shutdown();
  /// Shows the finished frame and stamps the frame time.
  void Present();
  /// Switches size, depth (-1 keeps) and kind (0 keeps), falling back to the previous mode.
  bool TrySetMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);
  /// Remembers the client position of a windowed context.
  void OnWindowMove(int32_t x, int32_t y);

  /// Registers and uploads a texture from an image resource; none on failure.
  TextureGroup* CreateTexture(Extent source, uint32_t flags);
  /// Releases the surfaces of a group; the group stays registered.
  bool ReleaseTextureSurfaces(TextureGroup* group);

  PlatformWindow* Window;  ///< the main window
  int32_t Kind;            ///< 1 windowed, 2 full screen
  int32_t Width, Height;   ///< back-buffer size; in a window also the client size
  FrameClock Clock;        ///< the tick clock
};
