// Shared state of the SDL backend's modules: SDL's video start-up, the one main window, and the
// hooks by which the window module tells the display and device modules about the window.
// Only files of this backend include it.
#pragma once
#include <SDL.h>

#include "platform/platform_window.h"
#include "platform/sdl/x11_guard.h"

/// Starts SDL's video subsystem once; false (with a failure note) when it cannot start.
bool SdlEnsureVideo();

/// Under the address sanitizer, keeps the GL and D-Bus libraries loaded to the end so that the
/// leak check can pass their allocations; nothing otherwise.
void SdlKeepSystemLibraries();

/// The SDL window behind the main window; none before creation and after destruction.
SDL_Window* SdlMainWindow();

/// The main window's current client size as the window system reports it.
void SdlClientSize(int* width, int* height);

/// Called by the window module just before the SDL window is destroyed, so that a GL context
/// still bound to it is released first.
void SdlReleaseWindowResources();

/// Makes a new, not yet shown window an ordinary top-level window for the window system
/// (SDL marks it transient for the root window on an X server that runs no window manager).
void SdlMakeTopLevel(SDL_Window* window);

/// The level KULO01_DEBUG asks for: 0 (unset, empty or "0"), 1 for the game's own diagnostic
/// lines, 2 (or more) for the libraries' messages too.
int SdlDebugLevel();

/// While it lives, what the libraries underneath print on standard error goes nowhere (unless
/// KULO01_DEBUG=2 asks for the libraries' messages): their complaints while they start or
/// probe (a sound server, a Wayland display without XDG_RUNTIME_DIR) come before the one line
/// of our own that says what happened, and only that line is shown.
class SdlQuietLibraries {
 public:
  SdlQuietLibraries();
  ~SdlQuietLibraries();
  SdlQuietLibraries(const SdlQuietLibraries&) = delete;
  SdlQuietLibraries& operator=(const SdlQuietLibraries&) = delete;

 private:
  int saved_ = -1;  ///< standard error as it was, or -1 when it was left alone
};

/// Resynchronises the window module's idea of the client size after the display module has
/// resized the window itself (a full-screen switch), and delivers Size when it changed.
void SdlNoteWindowResized();

// --- The display's GL side, shared by the display and device modules ------------------------

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/platform_display.h"

/// How a texture object is sampled. Texture parameters belong to the texture, so each keeps
/// its own record of what was last set (known false: nothing yet).
struct GlSampling {
  bool known;
  GLint mag, min, wrapS, wrapT;
  float border[4];
};

/// What a surface is on GL.
enum class SurfaceKind : uint8_t {
  Primary,       ///< the window's own framebuffer (with a flip chain's back buffer, or alone)
  RenderTarget,  ///< a back buffer: a framebuffer object with a colour renderbuffer
  Depth,         ///< a depth-stencil renderbuffer
  Texture,       ///< a texture with its pixels kept in memory for locking
};

struct PlatformSurface {
  int32_t refs;
  SurfaceKind kind;
  SurfaceDesc desc;                ///< as created (width, height, caps, format)
  PlatformSurface* chainBack;      ///< a flip chain's back buffer (primary surfaces)
  PlatformSurface* chainPrimary;   ///< the chain a back buffer belongs to (none when alone)
  PlatformSurface* attachedDepth;  ///< the depth-stencil buffer of a render target
  bool attachedToTarget;           ///< a depth buffer that a render target holds
  GLuint framebuffer;              ///< render targets
  GLuint renderbuffer;             ///< colour (render targets) or depth-stencil storage
  GLuint texture;                  ///< textures
  uint8_t* pixels;                 ///< textures: height rows of pitch bytes
  int32_t pitch;
  bool locked;
  bool uploaded;             ///< the GL texture holds the current pixels
  PlatformPalette* palette;  ///< palettised textures
  GlSampling sampling;       ///< textures: how the GL texture was last set to be sampled
  uint64_t version;          ///< textures: changes (never to an earlier value) with the pixels
  bool frameStarted;         ///< render targets: drawn to (or cleared) since the last present
  bool frameInWindow;        ///< render targets: that frame is drawn in the window's framebuffer
};

struct PlatformPalette {
  int32_t refs;
  uint8_t entries[4 * PaletteEntryCount];  ///< red, green, blue, alpha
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
