// SDL backend: the screenshot key's picture and the window's icon, both PNG files.
#include <png.h>

#include <vector>

#include "platform/platform_capture.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/sdl_internal.h"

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
