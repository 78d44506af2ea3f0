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

/// modeSet: the canvas is shown full screen at the mode's size.
struct PlatformDisplay : glshared::DisplayRecord {};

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

/// The surfaces' hooks of gl_shared/surfaces.h.
struct Hooks {
  using Surface = PlatformSurface;
  using Palette = PlatformPalette;
  static void Made(PlatformSurface*) {}
  static void Changed(PlatformSurface*) {}
  static void Flush() {}
  static bool Live() { return Context != 0; }
  static void BindDrawFramebuffer(GLuint framebuffer) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  }
  static void DeleteFramebuffer(GLuint framebuffer) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  }
  static void DeleteTexture(GLuint texture) {
    if (texture) glDeleteTextures(1, &texture);
  }
  static void Forget(PlatformSurface* s) {
    if (s == Target) Target = nullptr;
  }
  static void PrimarySize(int32_t* width, int32_t* height) { ScreenSize(width, height); }
  /// X8R8G8B8 in place of what was asked for.
  static void SetRenderTargetFormat(PixelFormat* f) {
    *f = PixelFormat{PixelFormatSize, PfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
  }
};

using glshared::ClearGlErrors;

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

}  // namespace webgl
