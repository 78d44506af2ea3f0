// The surfaces of the OpenGL device (sdl/) and the WebGL 2 device (web/): the record both
// keep, and the bookkeeping both do on GL's (and GLES 3's) renderbuffers, framebuffers and
// textures: making a primary surface with its flip chain, back buffers, depth-stencil buffers
// and textures, attaching and releasing them, locking, palettes. What differs is a backend's
// own, in a hooks type it passes (see SurfaceHooks below).
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include "platform/failure.h"
#include "platform/gl_shared/texture_pixels.h"
#include "platform/platform_display.h"

namespace glshared {

/// What a surface is on GL.
enum class SurfaceKind : uint8_t {
  Primary,       ///< the window's own framebuffer (with a flip chain's back buffer, or alone)
  RenderTarget,  ///< a back buffer: a framebuffer object with a colour renderbuffer
  Depth,         ///< a depth-stencil renderbuffer
  Texture,       ///< a texture with its pixels kept in memory for locking
};

/// A palette: what a backend's PlatformPalette is.
struct PaletteRecord {
  int32_t refs;
  uint8_t entries[4 * PaletteEntryCount];  ///< red, green, blue, alpha
};

/// What every GL surface holds; a backend's PlatformSurface derives from it (as Surface) and
/// adds its own.
template <typename Surface, typename Palette>
struct SurfaceRecord {
  int32_t refs;
  SurfaceKind kind;
  SurfaceDesc desc;        ///< as created (width, height, caps, format)
  Surface* chainBack;      ///< a flip chain's back buffer (primary surfaces)
  Surface* chainPrimary;   ///< the chain a back buffer belongs to (none when alone)
  Surface* attachedDepth;  ///< the depth-stencil buffer of a render target
  bool attachedToTarget;   ///< a depth buffer that a render target holds
  GLuint framebuffer;      ///< render targets
  GLuint renderbuffer;     ///< colour (render targets) or depth-stencil storage
  GLuint texture;          ///< textures, made when first used
  uint8_t* pixels;         ///< textures: height rows of pitch bytes, in their own format
  int32_t pitch;
  bool locked;
  bool uploaded;     ///< the GL texture holds the current pixels
  Palette* palette;  ///< palettised textures
};

/// What a display holds: a backend's PlatformDisplay is it.
struct DisplayRecord {
  bool exclusive;     ///< full screen and exclusive: display modes may be set
  bool modeSet;       ///< the screen shows a mode set by SetDisplayMode
  int32_t modeWidth;  ///< that mode
  int32_t modeHeight;
};

// A hooks type H gives, as static members:
//   using Surface, Palette;             the backend's PlatformSurface and PlatformPalette
//   void Made(Surface*);                a new surface (before anything is made for it)
//   void Changed(Surface*);             a texture's pixels or palette changed
//   void Flush();                       draw what waits to be drawn (before a change)
//   bool Live();                        the GL context exists
//   void BindDrawFramebuffer(GLuint);   bind as the draw framebuffer
//   void DeleteFramebuffer(GLuint);     delete (0: none)
//   void DeleteTexture(GLuint);         delete (0: none)
//   void Forget(Surface*);              a surface is going: drop the backend's own pointers
//   void PrimarySize(int32_t* w, int32_t* h);         the size of a lone primary surface
//   void SetRenderTargetFormat(PixelFormat*);         a back buffer's pixel format (X8R8G8B8)

/// Drops everything GL has had pending as an error.
inline void ClearGlErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

/// A surface of one reference, of kind and desc.
template <typename H>
typename H::Surface* NewSurface(SurfaceKind kind, const SurfaceDesc& desc) {
  auto* s = new typename H::Surface{};
  s->refs = 1;
  H::Made(s);
  s->kind = kind;
  s->desc = desc;
  return s;
}

/// True when a renderbuffer may be width x height.
inline bool SizeAllowed(int32_t width, int32_t height) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
  return width > 0 && height > 0 && width <= most && height <= most;
}

template <typename H>
void ReleaseSurface(typename H::Surface* s);

/// A back buffer of width x height: a framebuffer object on a colour renderbuffer without
/// alpha. None (noted) when GL cannot make it.
template <typename H>
typename H::Surface* NewRenderTarget(int32_t width, int32_t height, const SurfaceDesc& desc) {
  ClearGlErrors();
  typename H::Surface* s = NewSurface<H>(SurfaceKind::RenderTarget, desc);
  s->desc.width = width;
  s->desc.height = height;
  H::SetRenderTargetFormat(&s->desc.format);
  s->pitch = width * 4;
  glGenRenderbuffers(1, &s->renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);  // no alpha, as X8R8G8B8
  glGenFramebuffers(1, &s->framebuffer);
  H::BindDrawFramebuffer(s->framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                            s->renderbuffer);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  H::BindDrawFramebuffer(0);
  if (!complete || glGetError() != GL_NO_ERROR) {
    NoteFailure("cannot create a %dx%d back buffer", width, height);
    ReleaseSurface<H>(s);
    return nullptr;
  }
  return s;
}

/// The display's CreateSurface once the display and its context are known to be there.
template <typename H>
typename H::Surface* CreateSurface(const DisplayRecord& display, const SurfaceDesc& d) {
  using Surface = typename H::Surface;
  if (!(d.flags & SdCaps)) return nullptr;
  const bool sized = (d.flags & SdWidth) && (d.flags & SdHeight);
  if (d.caps & CapsPrimarySurface) {
    Surface* primary = NewSurface<H>(SurfaceKind::Primary, d);
    H::PrimarySize(&primary->desc.width, &primary->desc.height);
    if (!(d.caps & CapsFlip)) return primary;
    // A flip chain exists only on a screen that shows the mode the program set.
    if (!display.exclusive || !display.modeSet || !(d.flags & SdBackBufferCount) ||
        d.backBufferCount < 1) {
      ReleaseSurface<H>(primary);
      return nullptr;
    }
    primary->desc.width = display.modeWidth;
    primary->desc.height = display.modeHeight;
    SurfaceDesc back = d;
    back.caps = (d.caps & ~(CapsPrimarySurface | CapsFrontBuffer)) | CapsBackBuffer;
    primary->chainBack = NewRenderTarget<H>(display.modeWidth, display.modeHeight, back);
    if (!primary->chainBack) {
      ReleaseSurface<H>(primary);
      return nullptr;
    }
    primary->chainBack->chainPrimary = primary;
    return primary;
  }
  if (!sized || !SizeAllowed(d.width, d.height)) return nullptr;
  if (d.caps & CapsZBuffer) {
    if (!(d.flags & SdPixelFormat) || !(d.format.flags & PfZBuffer)) return nullptr;
    ClearGlErrors();
    Surface* s = NewSurface<H>(SurfaceKind::Depth, d);
    glGenRenderbuffers(1, &s->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, d.width, d.height);
    if (glGetError() != GL_NO_ERROR) {
      ReleaseSurface<H>(s);
      return nullptr;
    }
    return s;
  }
  if (d.caps & CapsTexture) {
    const int32_t bytes = (d.flags & SdPixelFormat) ? TextureBytesPerPixel(d.format) : 0;
    if (bytes == 0 || (bytes > 1 && !(d.format.flags & PfRgb))) return nullptr;
    Surface* s = NewSurface<H>(SurfaceKind::Texture, d);
    s->pitch = d.width * bytes;
    const size_t size = static_cast<size_t>(s->pitch) * static_cast<size_t>(d.height);
    s->pixels = new uint8_t[size];
    std::memset(s->pixels, 0, size);
    return s;
  }
  if (d.caps & CapsOffscreenPlain) return NewRenderTarget<H>(d.width, d.height, d);
  return nullptr;
}

/// Drops a palette reference; the last one deletes it.
template <typename H>
void ReleasePalette(typename H::Palette* palette) {
  if (palette && --palette->refs == 0) delete palette;
}

/// Drops a surface reference; the last one releases what it holds and deletes it.
template <typename H>
void ReleaseSurface(typename H::Surface* s) {
  if (!s || --s->refs > 0) return;
  H::Flush();  // what is held may still draw with it
  H::Forget(s);
  if (s->chainBack) {
    s->chainBack->chainPrimary = nullptr;
    ReleaseSurface<H>(s->chainBack);
  }
  if (s->attachedDepth) {
    s->attachedDepth->attachedToTarget = false;
    ReleaseSurface<H>(s->attachedDepth);
  }
  if (H::Live()) {
    H::DeleteFramebuffer(s->framebuffer);
    if (s->renderbuffer) glDeleteRenderbuffers(1, &s->renderbuffer);
    H::DeleteTexture(s->texture);
  }
  ReleasePalette<H>(s->palette);
  delete[] s->pixels;
  delete s;
}

/// The display's GetAttachedSurface: a flip chain's back buffer or a render target's depth
/// buffer, with a reference more.
template <typename Surface>
Surface* GetAttachedSurface(Surface* surface, uint32_t caps) {
  if (!surface) return nullptr;
  Surface* found = nullptr;
  if ((caps & CapsBackBuffer) && surface->chainBack)
    found = surface->chainBack;
  else if ((caps & CapsZBuffer) && surface->attachedDepth)
    found = surface->attachedDepth;
  if (found) ++found->refs;
  return found;
}

/// The display's AddAttachedSurface: a depth buffer of its size to a render target.
template <typename H>
bool AddAttachedSurface(typename H::Surface* surface, typename H::Surface* attached) {
  if (!surface || !attached || surface->kind != SurfaceKind::RenderTarget ||
      attached->kind != SurfaceKind::Depth || surface->attachedDepth ||
      attached->attachedToTarget || surface->desc.width != attached->desc.width ||
      surface->desc.height != attached->desc.height || !H::Live())
    return false;
  H::Flush();
  H::BindDrawFramebuffer(surface->framebuffer);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            attached->renderbuffer);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!complete)
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  H::BindDrawFramebuffer(0);
  if (!complete) return false;
  surface->attachedDepth = attached;
  attached->attachedToTarget = true;
  ++attached->refs;
  return true;
}

/// The display's DeleteAttachedSurfaces: a render target lets go of its depth buffer.
template <typename H>
bool DeleteAttachedSurfaces(typename H::Surface* surface) {
  if (!surface) return false;
  typename H::Surface* depth = surface->attachedDepth;
  if (!depth) return true;
  if (H::Live()) {
    H::Flush();
    H::BindDrawFramebuffer(surface->framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    H::BindDrawFramebuffer(0);
  }
  surface->attachedDepth = nullptr;
  depth->attachedToTarget = false;
  ReleaseSurface<H>(depth);
  return true;
}

/// The display's GetSurfaceDesc.
template <typename Surface>
bool GetSurfaceDesc(Surface* surface, SurfaceDesc* out) {
  if (!surface || !out) return false;
  *out = surface->desc;
  out->flags |= SdWidth | SdHeight | SdCaps | SdPixelFormat | SdPitch;
  out->pitch = surface->pitch;
  return true;
}

/// The display's LockSurface: a texture's pixels in memory.
template <typename H>
bool LockSurface(typename H::Surface* surface, SurfaceLock* out) {
  if (!surface || !out || surface->kind != SurfaceKind::Texture || surface->locked) return false;
  H::Flush();  // what waits to be drawn is drawn with the pixels as they are
  surface->locked = true;
  *out = SurfaceLock{surface->pixels, surface->pitch, surface->desc.width, surface->desc.height};
  return true;
}

/// The display's UnlockSurface: the texture is uploaded again when next used.
template <typename H>
bool UnlockSurface(typename H::Surface* surface) {
  if (!surface || !surface->locked) return false;
  surface->locked = false;
  surface->uploaded = false;
  H::Changed(surface);
  return true;
}

/// The display's CreatePalette once the display is known to be there.
template <typename H>
typename H::Palette* CreatePalette(uint32_t caps, const uint8_t entries[4 * PaletteEntryCount]) {
  if (!entries || !(caps & PalCaps8Bit)) return nullptr;
  auto* palette = new typename H::Palette{};
  palette->refs = 1;
  std::memcpy(palette->entries, entries, sizeof palette->entries);
  if (!(caps & PalCapsAlpha))
    for (int i = 0; i < PaletteEntryCount; ++i) palette->entries[4 * i + 3] = 255;
  return palette;
}

/// The display's SetSurfacePalette: a palettised texture takes palette (or none).
template <typename H>
bool SetSurfacePalette(typename H::Surface* surface, typename H::Palette* palette) {
  if (!surface || surface->kind != SurfaceKind::Texture ||
      !(surface->desc.format.flags & PfPaletteIndexed8))
    return false;
  H::Flush();
  if (palette) ++palette->refs;
  ReleasePalette<H>(surface->palette);
  surface->palette = palette;
  surface->uploaded = false;
  H::Changed(surface);
  return true;
}

}  // namespace glshared
