// The GL device of the SDL backend, compiled once in namespace gl: the display and its
// surfaces, the 3D device, reading frames back. The backend's exports (exports.cpp) make it the
// game's Platform* functions; the headless runner's frame writer draws with its table
// (gl::DeviceTable) beside the headless backend. The window it draws into comes from the
// hooks of sdl_internal.h. Only files of this backend include it.
#pragma once
#include "platform/sdl/sdl_internal.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/forwarding.h"
#include "platform/gl_shared/surfaces.h"
#include "platform/platform_display.h"

namespace gl {

KULO01_DEVICE_HANDLES

// The display's and the device's entry points (platform_display_entries.h and
// platform_device_entries.h have each with what it does).
#define KULO01_DISPLAY_ENTRY KULO01_DECLARE_ENTRY
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY KULO01_DECLARE_ENTRY
#define KULO01_DEVICE_CALL KULO01_DECLARE_ENTRY
#include "platform/platform_device_entries.h"

/// The entry points above as a table.
const forwarded::DeviceTable& DeviceTable();

/// Reads the back buffer the device last drew to: width x height pixels of 4 bytes (red,
/// green, blue, alpha), top row first. False when no device has drawn.
bool CaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height);

/// The same for one back buffer (an off-screen surface or a flip chain's back buffer).
bool CaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width, int* height);

/// Reads what the main window's framebuffer holds now, top row first. False without a window.
bool CaptureWindow(std::vector<uint8_t>* rgba, int* width, int* height);

/// Waits until the device has finished everything drawn so far.
void FinishFrame();

/// Writes width x height RGBA pixels, top row first, as an 8-bit RGB PNG file with fixed
/// settings (the same pixels give the same bytes). False (and no complete file) on failure.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height);

/// The same, with the reason of a failure in *reason (when given); with createNew the file is
/// made new and nothing that has the name already (a file, link or FIFO) is written over.
bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason);

/// Called by the window module just before the SDL window is destroyed, so that a GL context
/// still bound to it is released first.
void SdlReleaseWindowResources();

/// How a texture object is sampled. Texture parameters belong to the texture, so each keeps
/// its own record of what was last set (known false: nothing yet).
struct GlSampling {
  bool known;
  GLint mag, min, wrapS, wrapT;
  float border[4];
};

/// What a surface is on GL.
using glshared::SurfaceKind;

struct PlatformPalette : glshared::PaletteRecord {};

/// The record every GL surface keeps (gl_shared/surfaces.h), and what this device adds.
struct PlatformSurface : glshared::SurfaceRecord<PlatformSurface, PlatformPalette> {
  GlSampling sampling;  ///< textures: how the GL texture was last set to be sampled
  uint64_t version;     ///< textures: changes (never to an earlier value) with the pixels
  bool frameStarted;    ///< render targets: drawn to (or cleared) since the last present
  bool frameInWindow;   ///< render targets: that frame is drawn in the window's framebuffer
};

/// True while a GL context exists and is current on the main window.
bool SdlGlLive();

/// Makes sure the GL context exists (created on the main window). False when it cannot.
bool SdlEnsureGl();

/// Brings a texture's GL copy up to date with its pixels (expanded to RGBA8) and binds it to
/// the active texture unit.
void SdlBindTexture(PlatformSurface* texture);

/// The GL framebuffer a render target's current frame is drawn into.
struct TargetFrame {
  GLuint framebuffer;  ///< the target's framebuffer object, or 0: the window's own
  bool window;         ///< drawn into the window's framebuffer, whose rows GL counts from the
                       ///< bottom: the device mirrors its y (see fixed_function.cpp)
  bool maskAlpha;      ///< the window's framebuffer has alpha, which a back buffer does not: it
                       ///< is cleared to 1 and never written
};

/// Where target's current frame is drawn. The first work on a target since its last present
/// decides for the whole frame: it is drawn straight into the window (so presenting it needs
/// no copy) when the target is of the window's size, is the back buffer last presented to all
/// of the window or none is, and this work is wholeClear, a clear of all the target holds, all
/// over it, so that nothing of an earlier frame shows through; otherwise into the target's
/// framebuffer object.
TargetFrame SdlTargetFrame(PlatformSurface* target, bool wholeClear);

/// Draws whatever the 3D device holds back (a batch of pre-transformed strips): before a
/// present, a read-back, or a change of a texture's pixels.
void SdlFlushDrawing();

/// A number no earlier call returned: a texture's version after its pixels changed.
uint64_t SdlNextVersion();

/// Forgets what the 3D device holds back, undrawn (the GL context is going).
void SdlDropDrawing();

/// The device's render target last drawn to, for frame capture; none when there is none.
PlatformSurface* SdlCaptureTarget();
void SdlSetCaptureTarget(PlatformSurface* target);

}  // namespace gl
