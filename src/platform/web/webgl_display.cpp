// Web backend: the display on the page's canvas and WebGL 2. The one display mode is the
// screen's size (full screen is the page's full-screen request of the canvas); the windowed
// game draws into the canvas at its window's size. Back buffers are framebuffer objects drawn
// top row first, depth-stencil buffers renderbuffers, and presenting copies a back buffer to
// the canvas, stretched to the rectangle asked for and turned the right way up. Textures keep
// their pixels in memory in their own format and are expanded to 8-bit RGBA when next used
// after a lock. Surfaces are never lost.
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

#include "platform/failure.h"
#include "platform/gl_shared/texture_pixels.h"
#include "platform/web/webgl_internal.h"

namespace webgl {

struct PlatformDisplay {
  bool exclusive;  ///< full screen and exclusive: the mode may be set
  bool modeSet;    ///< the canvas is shown full screen at the mode's size
  int32_t modeWidth, modeHeight;
};

namespace {

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
PlatformDisplay* LiveDisplay = nullptr;
PlatformSurface* Target = nullptr;

EM_JS(int, ScreenWidth, (), { return screen.width | 0; });
// clang-format off
EM_JS(void, RequestFullScreen, (), {
  const c = document.getElementById('canvas');
  if (c && c.requestFullscreen && !document.fullscreenElement)
    c.requestFullscreen().catch(() => {});
});
EM_JS(void, LeaveFullScreen, (), {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
});
// clang-format on
EM_JS(int, ScreenHeight, (), { return screen.height | 0; });

void ClearGlErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

PlatformSurface* NewSurface(SurfaceKind kind, const SurfaceDesc& desc) {
  auto* s = new PlatformSurface{};
  s->refs = 1;
  s->kind = kind;
  s->desc = desc;
  return s;
}

SurfaceDesc ModeDesc(int32_t width, int32_t height) {
  SurfaceDesc desc = {};
  desc.flags = SdWidth | SdHeight | SdPixelFormat | SdPitch;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * 4;
  desc.format = PixelFormat{PixelFormatSize, PfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
  return desc;
}

void ScreenSize(int32_t* width, int32_t* height) {
  *width = ScreenWidth();
  *height = ScreenHeight();
  if (*width < 640 || *height < 480) {
    *width = 640;
    *height = 480;
  }
}

PlatformSurface* NewRenderTarget(int32_t width, int32_t height, const SurfaceDesc& desc) {
  ClearGlErrors();
  PlatformSurface* s = NewSurface(SurfaceKind::RenderTarget, desc);
  s->desc.width = width;
  s->desc.height = height;
  s->desc.format = PixelFormat{PixelFormatSize, PfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
  s->pitch = width * 4;
  glGenRenderbuffers(1, &s->renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);  // no alpha, as X8R8G8B8
  glGenFramebuffers(1, &s->framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            s->renderbuffer);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (!complete || glGetError() != GL_NO_ERROR) {
    NoteFailure("cannot create a %dx%d back buffer", width, height);
    ReleaseSurface(s);
    return nullptr;
  }
  return s;
}

bool SizeAllowed(int32_t width, int32_t height) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
  return width > 0 && height > 0 && width <= most && height <= most;
}

using glshared::TextureBytesPerPixel;

/// Presents source into the canvas rectangle (dx0, dy0)-(dx1, dy1), rows counted down.
bool Present(PlatformSurface* source, int dx0, int dy0, int dx1, int dy1) {
  if (!source || source->kind != SurfaceKind::RenderTarget || !Context) return false;
  int w = 0, h = 0;
  emscripten_webgl_get_drawing_buffer_size(Context, &w, &h);
  ClearGlErrors();
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (dx0 > 0 || dy0 > 0 || dx1 < w || dy1 < h) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source->framebuffer);
  const int sw = source->desc.width, sh = source->desc.height;
  const bool same = dx1 - dx0 == sw && dy1 - dy0 == sh;
  // The back buffer's row 0 is the top; the canvas counts rows from the bottom.
  glBlitFramebuffer(0, 0, sw, sh, dx0, h - dy0, dx1, h - dy1, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

bool Live() { return Context != 0; }

bool EnsureContext() {
  if (Context) return true;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;  // the back buffers have their own depth and stencil
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  Context = emscripten_webgl_create_context("#canvas", &attributes);
  if (Context <= 0) {
    Context = 0;
    NoteFailure("this browser gives the page no WebGL 2 context");
    return false;
  }
  emscripten_webgl_make_context_current(Context);
  ForgetPrograms();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

PlatformSurface* LastTarget() { return Target; }
void SetLastTarget(PlatformSurface* target) { Target = target; }

void BindTexture(PlatformSurface* t) {
  if (!t->texture) glGenTextures(1, &t->texture);
  glBindTexture(GL_TEXTURE_2D, t->texture);
  if (t->uploaded) return;
  const int32_t w = t->desc.width, h = t->desc.height;
  const PixelFormat& f = t->desc.format;
  static std::vector<uint8_t> rgba;  // grows to the largest texture; uploads are not per frame
  rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glshared::ExpandToRgba(t->pixels, t->pitch, w, h, f, t->palette ? t->palette->entries : nullptr,
                         rgba.data());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  t->uploaded = true;
}

namespace {

/// Reads a back buffer into rgba (of capacity bytes), top row first.
bool ReadSurface(PlatformSurface* s, uint8_t* rgba, int64_t capacity, int* width, int* height) {
  if (!s || !Context || s->kind != SurfaceKind::RenderTarget) return false;
  const int w = s->desc.width, h = s->desc.height;
  if (static_cast<int64_t>(w) * h * 4 > capacity) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s->framebuffer);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // A back buffer has no alpha: every pixel is opaque.
  for (int64_t i = 3; i < static_cast<int64_t>(w) * h * 4; i += 4) rgba[i] = 255;
  *width = w;
  *height = h;
  return true;
}

}  // namespace

bool CaptureSurface(PlatformSurface* s, std::vector<uint8_t>* rgba, int* width, int* height) {
  if (!s || s->kind != SurfaceKind::RenderTarget) return false;
  rgba->resize(static_cast<size_t>(s->desc.width) * static_cast<size_t>(s->desc.height) * 4);
  return ReadSurface(s, rgba->data(), static_cast<int64_t>(rgba->size()), width, height);
}

bool ReadFrame(uint8_t* rgba, int64_t capacity, int* width, int* height) {
  return ReadSurface(Target, rgba, capacity, width, height);
}

PlatformDisplay* CreateDisplay() {
  if (LiveDisplay || !EnsureContext()) return nullptr;
  LiveDisplay = new PlatformDisplay{};
  return LiveDisplay;
}

void ReleaseDisplay(PlatformDisplay* display) {
  if (!display || display != LiveDisplay) return;
  RestoreDisplayMode(display);
  delete display;
  LiveDisplay = nullptr;
  Target = nullptr;
}

bool EnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback, void* context) {
  if (!display || !callback) return false;
  int32_t w = 0, h = 0;
  ScreenSize(&w, &h);
  const SurfaceDesc desc = ModeDesc(w, h);
  callback(&desc, context);
  return true;
}

bool SetCooperativeLevel(PlatformDisplay* display, PlatformWindow*, uint32_t flags) {
  if (!display || !EnsureContext()) return false;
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
  int32_t w = 0, h = 0;
  ScreenSize(&w, &h);
  if (!display || !display->exclusive || width != w || height != h || bitsPerPixel != 32)
    return false;
  // The canvas draws at the mode's size, and the page asks for full screen: the browser grants
  // it inside the player's click (the menu's) or refuses it, and the canvas then shows the mode
  // scaled in the page.
  emscripten_set_canvas_element_size("#canvas", width, height);
  RequestFullScreen();
  display->modeSet = true;
  display->modeWidth = width;
  display->modeHeight = height;
  return true;
}

bool RestoreDisplayMode(PlatformDisplay* display) {
  if (!display) return false;
  if (display->modeSet) LeaveFullScreen();
  display->modeSet = false;
  return true;
}

PlatformSurface* CreateSurface(PlatformDisplay* display, const SurfaceDesc* desc) {
  if (!display || !desc || !EnsureContext()) return nullptr;
  const SurfaceDesc d = *desc;
  if (!(d.flags & SdCaps)) return nullptr;
  const bool sized = (d.flags & SdWidth) && (d.flags & SdHeight);
  if (d.caps & CapsPrimarySurface) {
    PlatformSurface* primary = NewSurface(SurfaceKind::Primary, d);
    ScreenSize(&primary->desc.width, &primary->desc.height);
    if (!(d.caps & CapsFlip)) return primary;
    // A flip chain exists only on a screen that shows the mode the program set.
    if (!display->exclusive || !display->modeSet || !(d.flags & SdBackBufferCount) ||
        d.backBufferCount < 1) {
      ReleaseSurface(primary);
      return nullptr;
    }
    primary->desc.width = display->modeWidth;
    primary->desc.height = display->modeHeight;
    SurfaceDesc back = d;
    back.caps = (d.caps & ~(CapsPrimarySurface | CapsFrontBuffer)) | CapsBackBuffer;
    primary->chainBack = NewRenderTarget(display->modeWidth, display->modeHeight, back);
    if (!primary->chainBack) {
      ReleaseSurface(primary);
      return nullptr;
    }
    primary->chainBack->chainPrimary = primary;
    return primary;
  }
  if (!sized || !SizeAllowed(d.width, d.height)) return nullptr;
  if (d.caps & CapsZBuffer) {
    if (!(d.flags & SdPixelFormat) || !(d.format.flags & PfZBuffer)) return nullptr;
    ClearGlErrors();
    PlatformSurface* s = NewSurface(SurfaceKind::Depth, d);
    glGenRenderbuffers(1, &s->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, d.width, d.height);
    if (glGetError() != GL_NO_ERROR) {
      ReleaseSurface(s);
      return nullptr;
    }
    return s;
  }
  if (d.caps & CapsTexture) {
    const int32_t bytes = (d.flags & SdPixelFormat) ? TextureBytesPerPixel(d.format) : 0;
    if (bytes == 0 || (bytes > 1 && !(d.format.flags & PfRgb))) return nullptr;
    PlatformSurface* s = NewSurface(SurfaceKind::Texture, d);
    s->pitch = d.width * bytes;
    const size_t size = static_cast<size_t>(s->pitch) * static_cast<size_t>(d.height);
    s->pixels = new uint8_t[size];
    std::memset(s->pixels, 0, size);
    return s;
  }
  if (d.caps & CapsOffscreenPlain) return NewRenderTarget(d.width, d.height, d);
  return nullptr;
}

void ReleaseSurface(PlatformSurface* s) {
  if (!s || --s->refs > 0) return;
  if (s == Target) Target = nullptr;
  if (s->chainBack) {
    s->chainBack->chainPrimary = nullptr;
    ReleaseSurface(s->chainBack);
  }
  if (s->attachedDepth) {
    s->attachedDepth->attachedToTarget = false;
    ReleaseSurface(s->attachedDepth);
  }
  if (Context) {
    if (s->framebuffer) glDeleteFramebuffers(1, &s->framebuffer);
    if (s->renderbuffer) glDeleteRenderbuffers(1, &s->renderbuffer);
    if (s->texture) glDeleteTextures(1, &s->texture);
  }
  ReleasePalette(s->palette);
  delete[] s->pixels;
  delete s;
}

PlatformSurface* GetAttachedSurface(PlatformSurface* surface, uint32_t caps) {
  if (!surface) return nullptr;
  PlatformSurface* found = nullptr;
  if ((caps & CapsBackBuffer) && surface->chainBack)
    found = surface->chainBack;
  else if ((caps & CapsZBuffer) && surface->attachedDepth)
    found = surface->attachedDepth;
  if (found) ++found->refs;
  return found;
}

bool AddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached) {
  if (!surface || !attached || surface->kind != SurfaceKind::RenderTarget ||
      attached->kind != SurfaceKind::Depth || surface->attachedDepth ||
      attached->attachedToTarget || surface->desc.width != attached->desc.width ||
      surface->desc.height != attached->desc.height || !Context)
    return false;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface->framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            attached->renderbuffer);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete)
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (!complete) return false;
  surface->attachedDepth = attached;
  attached->attachedToTarget = true;
  ++attached->refs;
  return true;
}

bool DeleteAttachedSurfaces(PlatformSurface* surface) {
  if (!surface) return false;
  PlatformSurface* depth = surface->attachedDepth;
  if (!depth) return true;
  if (Context) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface->framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  }
  surface->attachedDepth = nullptr;
  depth->attachedToTarget = false;
  ReleaseSurface(depth);
  return true;
}

bool SetClipWindow(PlatformDisplay* display, PlatformSurface* primary, PlatformWindow*) {
  // The canvas only ever shows the game: output is confined already.
  return display && primary && primary->kind == SurfaceKind::Primary;
}

bool SurfaceIsLost(PlatformSurface*) { return false; }
bool RestoreSurface(PlatformSurface* surface) { return surface != nullptr; }
bool RestoreAllSurfaces(PlatformDisplay* display) { return display != nullptr; }

bool Flip(PlatformSurface* primary, uint32_t) {
  if (!primary || !primary->chainBack || !Context) return false;
  int w = 0, h = 0;
  emscripten_webgl_get_drawing_buffer_size(Context, &w, &h);
  return Present(primary->chainBack, 0, 0, w, h);
}

bool Blit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source, uint32_t) {
  if (!primary || primary->kind != SurfaceKind::Primary || !dest) return false;
  // The window's client area is the canvas: screen and canvas coordinates are the same.
  return Present(source, dest->left, dest->top, dest->right, dest->bottom);
}

bool GetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out) {
  if (!surface || !out) return false;
  *out = surface->desc;
  out->flags |= SdWidth | SdHeight | SdCaps | SdPixelFormat | SdPitch;
  out->pitch = surface->pitch;
  return true;
}

bool LockSurface(PlatformSurface* surface, uint32_t, SurfaceLock* out) {
  if (!surface || !out || surface->kind != SurfaceKind::Texture || surface->locked) return false;
  surface->locked = true;
  *out = SurfaceLock{surface->pixels, surface->pitch, surface->desc.width, surface->desc.height};
  return true;
}

bool UnlockSurface(PlatformSurface* surface) {
  if (!surface || !surface->locked) return false;
  surface->locked = false;
  surface->uploaded = false;
  return true;
}

PlatformPalette* CreatePalette(PlatformDisplay* display, uint32_t caps,
                               const uint8_t entries[4 * PaletteEntryCount]) {
  if (!display || !entries || !(caps & PalCaps8Bit)) return nullptr;
  auto* palette = new PlatformPalette{};
  palette->refs = 1;
  std::memcpy(palette->entries, entries, sizeof palette->entries);
  if (!(caps & PalCapsAlpha))
    for (int i = 0; i < PaletteEntryCount; ++i) palette->entries[4 * i + 3] = 255;
  return palette;
}

void ReleasePalette(PlatformPalette* palette) {
  if (palette && --palette->refs == 0) delete palette;
}

bool SetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette) {
  if (!surface || surface->kind != SurfaceKind::Texture ||
      !(surface->desc.format.flags & PfPaletteIndexed8))
    return false;
  if (palette) ++palette->refs;
  ReleasePalette(surface->palette);
  surface->palette = palette;
  surface->uploaded = false;
  return true;
}

}  // namespace webgl
