// SDL backend: the screenshot key's picture and the window's icon, both PNG files.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/stdio_file.h"
#include "platform/platform_capture.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/sdl_internal.h"

bool PlatformWriteScreenshot(const char* path, char* reason, int32_t capacity) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string why = "no frame has been drawn";
  bool written = PlatformCaptureFrame(&rgba, &width, &height) &&
                 WritePng(path, rgba.data(), width, height, true, &why);
  if (!written && reason && capacity > 0)
    std::snprintf(reason, static_cast<size_t>(capacity), "%s", why.c_str());
  return written;
}

bool PlatformSetWindowIcon(PlatformWindow*, const char* path) {
  SDL_Window* window = SdlMainWindow();
  if (!window || !path) return false;
  std::FILE* file = StdioOpen(path);  // a regular file only: a FIFO there cannot hold start-up
  if (!file) return false;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&image, file)) {
    std::fclose(file);
    return false;
  }
  // An icon is small; anything larger than a big one is not an icon.
  if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
    png_image_free(&image);
    std::fclose(file);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  bool read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr);
  std::fclose(file);
  if (!read) return false;
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return false;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  return true;
}
