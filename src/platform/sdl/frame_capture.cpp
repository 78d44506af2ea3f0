// SDL backend: reading a back buffer back from GL and writing pictures with libpng (also the
// game's screenshots), and reading the window's icon.
#include "platform/sdl/frame_capture.h"

#include <png.h>

#include <cstdio>

#include "platform/platform_capture.h"
#include "platform/sdl/sdl_internal.h"

bool PlatformCaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width,
                            int* height) {
  if (!surface || surface->kind != SurfaceKind::RenderTarget || !rgba || !SdlGlLive()) return false;
  int w = surface->desc.width, h = surface->desc.height;
  rgba->resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glFinish();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Back buffers hold their top row first: GL's row 0 is the picture's top.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (width) *width = w;
  if (height) *height = h;
  return glGetError() == GL_NO_ERROR;
}

bool PlatformCaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
  return PlatformCaptureSurface(SdlCaptureTarget(), rgba, width, height);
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

bool PlatformWriteScreenshot(const char* path) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  return PlatformCaptureFrame(&rgba, &width, &height) && WritePng(path, rgba.data(), width, height);
}

bool PlatformSetWindowIcon(PlatformWindow*, const char* path) {
  SDL_Window* window = SdlMainWindow();
  if (!window || !path) return false;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // An icon is small; anything larger than a big one is not an icon.
  if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return false;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}
