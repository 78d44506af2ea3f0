// SDL backend: reading a back buffer back from GL and writing pictures with libpng.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/sdl/gl_internal.h"
#include "platform/sdl/gl_state.h"

namespace gl {

bool CaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width, int* height) {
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

bool CaptureWindow(std::vector<uint8_t>* rgba, int* width, int* height) {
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

bool CaptureFrame(std::vector<uint8_t>* rgba, int* width, int* height) {
  return CaptureSurface(SdlCaptureTarget(), rgba, width, height);
}

void FinishFrame() {
  if (!SdlGlLive()) return;
  SdlFlushDrawing();
  glFinish();
}

namespace {

/// What went wrong while libpng wrote: its own message or the system's reason.
struct PngFailure {
  char reason[160];
};

/// libpng's error handler: keeps the message instead of printing it, then leaves the write.
[[noreturn]] void KeepPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure && failure->reason[0] == 0)
    std::snprintf(failure->reason, sizeof failure->reason, "%s", message);
  png_longjmp(png, 1);
}

/// libpng's warnings say nothing the picture needs.
void IgnorePngWarning(png_structp, png_const_charp) {}

/// Writes the stream's bytes; a failed write keeps the system's reason before libpng's error.
void WriteBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, file) != size) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->reason, sizeof failure->reason, "%s", std::strerror(errno));
    png_error(png, "Write Error");
  }
}

void FlushBytes(png_structp png) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fflush(file) != 0) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->reason, sizeof failure->reason, "%s", std::strerror(errno));
    png_error(png, "Write Error");
  }
}

/// The picture's rows, the filler byte (alpha) of every pixel left out.
void WriteRows(png_structp png, const uint8_t* rgba, int width, int height) {
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * stride));
}

/// Writes the PNG stream to file; false, with the reason in *failure, when libpng reports an
/// error. No object with a destructor lives here, so that libpng's error jump may leave it.
bool WriteStream(std::FILE* file, const uint8_t* rgba, int width, int height, PngFailure* failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, KeepPngError, IgnorePngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure->reason, sizeof failure->reason, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, file, WriteBytes, FlushBytes);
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

bool WritePng(const char* path, const uint8_t* rgba, int width, int height, bool createNew,
              std::string* reason) {
  PngFailure failure = {};
  if (!path || !rgba || width <= 0 || height <= 0) {
    if (reason) *reason = "no picture";
    return false;
  }
  // With createNew the picture is made where nothing is: no link, FIFO or file is written over.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (createNew ? O_EXCL : O_TRUNC);
  int fd = open(path, flags, 0644);
  std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!file) {
    if (reason) *reason = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  bool written = WriteStream(file, rgba, width, height, &failure);
  if (std::fclose(file) != 0 && written) {
    std::snprintf(failure.reason, sizeof failure.reason, "%s", std::strerror(errno));
    written = false;
  }
  if (!written) {
    std::remove(path);
    if (reason) *reason = failure.reason[0] ? failure.reason : "the picture was not written";
  }
  return written;
}

bool WritePng(const char* path, const uint8_t* rgba, int width, int height) {
  return WritePng(path, rgba, width, height, false, nullptr);
}

}  // namespace gl
