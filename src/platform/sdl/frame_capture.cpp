// SDL backend: reading a back buffer back from GL and writing pictures with libpng.
#include "platform/sdl/frame_capture.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/gl_state.h"
#include "platform/sdl/sdl_internal.h"

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  if (!surface || surface->kind != SurfaceKind::RenderTarget || !rgba || !SdlGlLive()) return false;
  int w = surface->desc.width, h = surface->desc.height;
  const size_t row = static_cast<size_t>(w) * 4;
  rgba->resize(row * static_cast<size_t>(h));
  SdlFlushDrawing();
  glFinish();
  // A frame drawn in the window's framebuffer is there; elsewhere it is in the back buffer's.
  GlBindReadFramebuffer(surface->frameInWindow ? 0 : surface->framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  GlBindReadFramebuffer(0);
  if (surface->frameInWindow) {
    // The window's framebuffer holds its bottom row first; a back buffer its top row.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < h / 2; ++y) {
      uint8_t* top = rgba->data() + static_cast<size_t>(y) * row;
      uint8_t* bottom = rgba->data() + static_cast<size_t>(h - 1 - y) * row;
      std::memcpy(swap.data(), top, row);
      std::memcpy(top, bottom, row);
      std::memcpy(bottom, swap.data(), row);
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return glGetError() == GL_NO_ERROR;
}

bool PlatformCaptureWindow(std::vector<uint8_t>* rgba, int* width, int* height) {
  SDL_Window* window = SdlMainWindow();
  if (!window || !rgba || !SdlGlLive()) return false;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(h));
  SdlFlushDrawing();
  glFinish();
  GlBindReadFramebuffer(0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  rgba->resize(bottomUp.size());
  for (int y = 0; y < h; ++y)
    std::memcpy(rgba->data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(h - 1 - y) * row, row);
  if (width) *width = w;
  if (height) *height = h;
  return glGetError() == GL_NO_ERROR;
}

bool PlatformCaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
  return PlatformCaptureSurface(SdlCaptureTarget(), rgba, width, height);
}

void PlatformFinishFrame() {
  if (!SdlGlLive()) return;
  SdlFlushDrawing();
  glFinish();
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  if (!path || !rgba || width <= 0 || height <= 0) return false;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path, 0, rgba, width * 4, nullptr)) {
    std::remove(path);
    return false;
  }
  return true;
}
