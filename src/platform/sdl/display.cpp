// SDL backend: the display on SDL and OpenGL. Display modes are SDL's; full screen is SDL's
// full-screen window at the chosen mode. Back buffers are framebuffer objects drawn top row
// first (row 0 is the top of the picture), depth-stencil buffers are renderbuffers, and
// presenting copies a back buffer to the window's framebuffer, stretched to the client area
// and turned the right way up, then swaps. A back buffer of the window's own size has its
// frames drawn straight into the window's framebuffer instead (when they start by clearing
// everything, see SdlTargetFrame): presenting one is a swap, and a present with nothing drawn
// since the last leaves the window as it shows. Textures keep
// their pixels in memory in their own format and are expanded to 8-bit RGBA when they are
// next used after a lock. GL surfaces are never lost.
#include <EGL/egl.h>

#include <cstring>
#include <vector>

#include "platform/failure.h"
#include "platform/gl_shared/texture_pixels.h"
#include "platform/platform_display.h"
#include "platform/sdl/gl_internal.h"
#include "platform/sdl/gl_state.h"
#include "platform/sdl/vertex_store.h"

namespace gl {

struct PlatformDisplay : glshared::DisplayRecord {};

namespace {

SDL_GLContext Gl = nullptr;
PlatformDisplay* Live = nullptr;
PlatformSurface* CaptureTarget = nullptr;
/// The back buffer whose frames the window's framebuffer holds: the one last presented to all
/// of a window of its size, or the first of that size to start a frame; none when there is
/// none.
PlatformSurface* WindowSource = nullptr;
/// What the window's own framebuffer holds: depth and stencil as a back buffer's (24 and 8
/// bits), and whether it has alpha bits.
bool WindowDepthStencil = false;
bool WindowAlpha = false;

int DisplayIndex() {
  SDL_Window* window = SdlMainWindow();
  int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
  return index < 0 ? 0 : index;
}

/// Bits per pixel as the game counts them: 4-byte modes are 32-bit even where SDL says 24.
int32_t ModeBits(Uint32 format) {
  int bytes = SDL_BYTESPERPIXEL(format);
  return bytes == 4 ? 32 : bytes == 2 ? 16 : static_cast<int32_t>(SDL_BITSPERPIXEL(format));
}

SurfaceDesc ModeDesc(const SDL_DisplayMode& mode) {
  SurfaceDesc desc = {};
  desc.flags = SdWidth | SdHeight | SdPixelFormat | SdPitch;
  desc.width = mode.w;
  desc.height = mode.h;
  desc.format.size = PixelFormatSize;
  desc.format.bitCount = static_cast<uint32_t>(ModeBits(mode.format));
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (SDL_ISPIXELFORMAT_INDEXED(mode.format)) {
    desc.format.flags = PfPaletteIndexed8 | PfRgb;
  } else {
    desc.format.flags = PfRgb;
    if (SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a)) {
      desc.format.redMask = r;
      desc.format.greenMask = g;
      desc.format.blueMask = b;
    }
  }
  desc.pitch = mode.w * SDL_BYTESPERPIXEL(mode.format);
  return desc;
}

bool FindMode(int32_t width, int32_t height, int32_t bits, SDL_DisplayMode* out) {
  int display = DisplayIndex();
  int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if (mode.w == width && mode.h == height && ModeBits(mode.format) == bits) {
      *out = mode;
      return true;
    }
  }
  return false;
}

/// Whether the window's framebuffer is width x height, as SDL reports the window and as the
/// framebuffer really is: an EGL surface made for the window (the offscreen driver's) does
/// not follow it when it changes size.
bool WindowIsOfSize(int width, int height) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(SdlMainWindow(), &w, &h);
  if (w != width || h != height) return false;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  EGLint ew = 0, eh = 0;
  if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
      eglQuerySurface(display, surface, EGL_WIDTH, &ew) &&
      eglQuerySurface(display, surface, EGL_HEIGHT, &eh))
    return ew == width && eh == height;
  return true;
}

/// Reads what the window's own framebuffer is made of.
void ProbeWindowFramebuffer() {
  GlBindDrawFramebuffer(0);
  GLint depth = 0, stencil = 0, depthType = 0, alpha = 0, samples = 0;
  GLint colour[3] = {0, 0, 0};
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, &depthType);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_STENCIL,
                                        GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
  const GLenum sizes[3] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                           GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE};
  for (int i = 0; i < 3; ++i)
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT, sizes[i], &colour[i]);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
  glGetIntegerv(GL_SAMPLES, &samples);
  WindowDepthStencil = glGetError() == GL_NO_ERROR && depth == 24 &&
                       depthType == GL_UNSIGNED_NORMALIZED && stencil == 8 && colour[0] == 8 &&
                       colour[1] == 8 && colour[2] == 8 && samples == 0;
  WindowAlpha = alpha > 0;
}

/// The surfaces' hooks of gl_shared/surfaces.h.
struct Hooks {
  using Surface = PlatformSurface;
  using Palette = PlatformPalette;
  static void Made(PlatformSurface* s) { s->version = SdlNextVersion(); }
  static void Changed(PlatformSurface* s) { s->version = SdlNextVersion(); }
  static void Flush() { SdlFlushDrawing(); }
  static bool Live() { return SdlGlLive(); }
  static void BindDrawFramebuffer(GLuint framebuffer) { GlBindDrawFramebuffer(framebuffer); }
  static void DeleteFramebuffer(GLuint framebuffer) { GlDeleteFramebuffer(framebuffer); }
  static void DeleteTexture(GLuint texture) { GlDeleteTexture(texture); }
  static void Forget(PlatformSurface* s) {
    if (s == CaptureTarget) CaptureTarget = nullptr;
    if (s == WindowSource) WindowSource = nullptr;
  }
  static void PrimarySize(int32_t* width, int32_t* height) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &desktop) == 0) {
      *width = desktop.w;
      *height = desktop.h;
    }
  }
  /// X8R8G8B8 over what was asked for.
  static void SetRenderTargetFormat(PixelFormat* f) {
    f->size = PixelFormatSize;
    f->flags = PfRgb;
    f->bitCount = 32;
    f->redMask = 0xFF0000;
    f->greenMask = 0xFF00;
    f->blueMask = 0xFF;
  }
};

using glshared::ClearGlErrors;

/// Presents source into the client rectangle (dx0, dy0)-(dx1, dy1) of the window.
bool PresentToWindow(PlatformSurface* source, int dx0, int dy0, int dx1, int dy1) {
  SDL_Window* window = SdlMainWindow();
  if (!source || source->kind != SurfaceKind::RenderTarget || !window || !SdlGlLive()) return false;
  SdlFlushDrawing();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  int sw = source->desc.width, sh = source->desc.height;
  // All of the window, and the window's framebuffer of the back buffer's size.
  const bool whole = dx0 == 0 && dy0 == 0 && dx1 == w && dy1 == h && WindowIsOfSize(sw, sh);
  const bool drawn = source->frameStarted;
  source->frameStarted = false;
  if (source == WindowSource && source->frameInWindow) {
    // The frame is in the window's framebuffer already; with nothing drawn since the last
    // present, the window shows it already. A window no longer of the back buffer's size
    // has the next frame drawn in the back buffer's own framebuffer, and stretched.
    if (drawn) SDL_GL_SwapWindow(window);
    if (!whole) WindowSource = nullptr;
    return true;
  }
  ClearGlErrors();
  GlSetCap(GlCap::ScissorTest, false);
  GlBindDrawFramebuffer(0);
  GlColorMask(true, true, true, true);
  if (dx0 > 0 || dy0 > 0 || dx1 < w || dy1 < h) {
    const float black[4] = {0, 0, 0, 1};
    GlClearColor(black);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  GlBindReadFramebuffer(source->framebuffer);
  bool same = dx1 - dx0 == sw && dy1 - dy0 == sh;
  // The back buffer's row 0 is the top; the window's framebuffer counts rows from the bottom.
  glBlitFramebuffer(0, 0, sw, sh, dx0, h - dy0, dx1, h - dy1, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  GlBindReadFramebuffer(0);
  SDL_GL_SwapWindow(window);
  source->frameInWindow = false;
  WindowSource = whole && WindowDepthStencil ? source : nullptr;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

bool SdlGlLive() { return Gl != nullptr; }

bool SdlEnsureGl() {
  if (Gl) return true;
  SDL_Window* window = SdlMainWindow();
  if (!window) {
    NoteFailure("cannot create a GL context: no window");
    return false;
  }
  Gl = SDL_GL_CreateContext(window);
  if (!Gl) {
    NoteFailure("cannot create a GL context: %s", SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window, Gl);
  // A new context: nothing is known of its state, and none of the store's objects are in it.
  GlStateForget();
  VertexStoreForget();
  WindowSource = nullptr;
  // Wait for the display's refresh where the driver can; nothing depends on it.
  SDL_GL_SetSwapInterval(1);
  GlSetCap(GlCap::Dither, false);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  ProbeWindowFramebuffer();
  return true;
}

void SdlReleaseWindowResources() {
  if (!Gl) return;
  SdlDropDrawing();
  VertexStoreRelease();
  WindowSource = nullptr;
  SDL_GL_MakeCurrent(SdlMainWindow(), nullptr);
  SDL_GL_DeleteContext(Gl);
  Gl = nullptr;
}

TargetFrame SdlTargetFrame(PlatformSurface* target, bool wholeClear) {
  if (!target->frameStarted) {
    target->frameStarted = true;
    // The window's framebuffer holds the frames of one back buffer: the one last presented
    // to all of it, or while none is, the first of its size to start a frame.
    const bool claimed = target == WindowSource || (!WindowSource && SdlMainWindow());
    target->frameInWindow = wholeClear && claimed && WindowDepthStencil &&
                            WindowIsOfSize(target->desc.width, target->desc.height);
    if (target->frameInWindow) WindowSource = target;
  }
  if (!target->frameInWindow) return TargetFrame{target->framebuffer, false, false};
  return TargetFrame{0, true, WindowAlpha};
}

uint64_t SdlNextVersion() {
  static uint64_t next = 0;
  return ++next;
}

PlatformSurface* SdlCaptureTarget() { return CaptureTarget; }
void SdlSetCaptureTarget(PlatformSurface* target) { CaptureTarget = target; }

void SdlBindTexture(PlatformSurface* t) {
  if (!t->texture) {
    glGenTextures(1, &t->texture);
    t->sampling = GlSampling{};
  }
  GlBindTexture(t->texture);
  if (t->uploaded) return;
  int32_t w = t->desc.width, h = t->desc.height;
  const PixelFormat& f = t->desc.format;
  if (f.bitCount == 32 && (f.flags & PfAlphaPixels) && f.redMask == 0xFF0000 &&
      f.greenMask == 0xFF00 && f.blueMask == 0xFF && f.alphaMask == 0xFF000000u) {
    // 8-bit blue, green, red and alpha in memory: GL takes the rows as they are.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, t->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, t->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    t->uploaded = true;
    return;
  }
  static std::vector<uint8_t> rgba;  // grows to the largest texture; uploads are not per frame
  rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glshared::ExpandToRgba(t->pixels, t->pitch, w, h, f, t->palette ? t->palette->entries : nullptr,
                         rgba.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  t->uploaded = true;
}

PlatformDisplay* CreateDisplay() {
  if (Live || !SdlEnsureVideo()) return nullptr;
  Live = new PlatformDisplay{};
  return Live;
}

void ReleaseDisplay(PlatformDisplay* display) {
  if (!display || display != Live) return;
  RestoreDisplayMode(display);
  delete display;
  Live = nullptr;
  CaptureTarget = nullptr;
  SdlReleaseWindowResources();
}

bool EnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback, void* context) {
  if (!display || !callback) return false;
  int index = DisplayIndex();
  int n = SDL_GetNumDisplayModes(index);
  if (n < 0) return false;
  // SDL lists a size once per refresh rate; the display lists each size and depth once.
  constexpr int Most = 256;
  int32_t seen[Most][3];
  int seenCount = 0;
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(index, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    int32_t bits = ModeBits(mode.format);
    bool repeat = false;
    for (int k = 0; k < seenCount && !repeat; ++k)
      repeat = seen[k][0] == mode.w && seen[k][1] == mode.h && seen[k][2] == bits;
    if (repeat) continue;
    if (seenCount < Most) {
      seen[seenCount][0] = mode.w;
      seen[seenCount][1] = mode.h;
      seen[seenCount][2] = bits;
      ++seenCount;
    }
    SurfaceDesc desc = ModeDesc(mode);
    if (callback(&desc, context) == EnumStop) break;
  }
  return true;
}

bool SetCooperativeLevel(PlatformDisplay* display, PlatformWindow*, uint32_t flags) {
  if (!display || !SdlEnsureGl()) return false;
  if (flags & CoopFullScreen) {
    if (!(flags & CoopExclusive)) return false;
    display->exclusive = true;
    return true;
  }
  if (!(flags & CoopNormal)) return false;
  if (display->exclusive || display->modeSet) RestoreDisplayMode(display);
  display->exclusive = false;
  return true;
}

bool SetDisplayMode(PlatformDisplay* display, int32_t width, int32_t height, int32_t bitsPerPixel,
                    int32_t, uint32_t) {
  SDL_Window* window = SdlMainWindow();
  SDL_DisplayMode mode;
  if (!display || !display->exclusive || !window || !FindMode(width, height, bitsPerPixel, &mode))
    return false;
  // Cover the screen as a plain window first: where no window manager takes up the
  // full-screen request (a bare X server), the window still fills the screen at that size.
  SDL_SetWindowPosition(window, 0, 0);
  SDL_SetWindowSize(window, width, height);
  if (SDL_SetWindowDisplayMode(window, &mode) != 0 ||
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window, 0);
    SdlNoteWindowResized();
    return false;
  }
  display->modeSet = true;
  display->modeWidth = width;
  display->modeHeight = height;
  SdlNoteWindowResized();
  return true;
}

bool RestoreDisplayMode(PlatformDisplay* display) {
  if (!display) return false;
  SDL_Window* window = SdlMainWindow();
  if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
    SDL_SetWindowFullscreen(window, 0);
    SdlNoteWindowResized();
  }
  display->modeSet = false;
  return true;
}

PlatformSurface* CreateSurface(PlatformDisplay* display, const SurfaceDesc* desc) {
  if (!display || !desc || !SdlEnsureGl()) return nullptr;
  return glshared::CreateSurface<Hooks>(*display, *desc);
}

void ReleaseSurface(PlatformSurface* s) { glshared::ReleaseSurface<Hooks>(s); }

PlatformSurface* GetAttachedSurface(PlatformSurface* surface, uint32_t caps) {
  return glshared::GetAttachedSurface(surface, caps);
}

bool AddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached) {
  return glshared::AddAttachedSurface<Hooks>(surface, attached);
}

bool DeleteAttachedSurfaces(PlatformSurface* surface) {
  return glshared::DeleteAttachedSurfaces<Hooks>(surface);
}

bool SetClipWindow(PlatformDisplay* display, PlatformSurface* primary, PlatformWindow*) {
  // The window's framebuffer only ever shows the window: output is confined already.
  return display && primary && primary->kind == SurfaceKind::Primary;
}

bool SurfaceIsLost(PlatformSurface*) { return false; }
bool RestoreSurface(PlatformSurface* surface) { return surface != nullptr; }
bool RestoreAllSurfaces(PlatformDisplay* display) { return display != nullptr; }

bool Flip(PlatformSurface* primary, uint32_t) {
  if (!primary || !primary->chainBack) return false;
  int w = 0, h = 0;
  SdlClientSize(&w, &h);
  SDL_Window* window = SdlMainWindow();
  if (window) SDL_GL_GetDrawableSize(window, &w, &h);
  return PresentToWindow(primary->chainBack, 0, 0, w, h);
}

bool Blit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source, uint32_t) {
  SDL_Window* window = SdlMainWindow();
  if (!primary || primary->kind != SurfaceKind::Primary || !dest || !window) return false;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  return PresentToWindow(source, dest->left - x, dest->top - y, dest->right - x, dest->bottom - y);
}

bool GetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out) {
  return glshared::GetSurfaceDesc(surface, out);
}

bool LockSurface(PlatformSurface* surface, uint32_t, SurfaceLock* out) {
  return glshared::LockSurface<Hooks>(surface, out);
}

bool UnlockSurface(PlatformSurface* surface) { return glshared::UnlockSurface<Hooks>(surface); }

PlatformPalette* CreatePalette(PlatformDisplay* display, uint32_t caps,
                               const uint8_t entries[4 * PaletteEntryCount]) {
  return display ? glshared::CreatePalette<Hooks>(caps, entries) : nullptr;
}

void ReleasePalette(PlatformPalette* palette) { glshared::ReleasePalette<Hooks>(palette); }

bool SetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette) {
  return glshared::SetSurfacePalette<Hooks>(surface, palette);
}

}  // namespace gl
