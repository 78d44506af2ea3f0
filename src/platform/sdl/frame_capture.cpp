// SDL backend: reading a back buffer back from GL and writing pictures with libpng.
#include "platform/sdl/frame_capture.h"

#include <png.h>

#include <csetjmp>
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

namespace {

/// The picture's rows, the filler byte (alpha) of every pixel left out.
void WriteRows(png_structp png, const uint8_t* rgba, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * stride));
}

/// Writes the PNG stream to file; false when libpng reports an error. No object with a
/// destructor lives here, so that libpng's error jump may leave it.
bool WriteStream(std::FILE* file, const uint8_t* rgba, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Fixed settings, so that the same pixels give the same bytes: no time or text chunks,
  // zlib's default level, every row filter tried.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  WriteRows(png, rgba, width, height);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  if (!path || !rgba || width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = WriteStream(file, rgba, width, height);
  written = std::fclose(file) == 0 && written;
  if (!written) std::remove(path);
  return written;
}
