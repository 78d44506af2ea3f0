// Web backend: F12's screenshot as a download. The last frame is read back from the device,
// made into a PNG by the page's own canvas encoder and offered under the name the game chose
// (its folder means nothing to a page).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform_capture.h"
#include "platform/web/webgl_internal.h"

namespace {

// clang-format off
EM_JS(void, WebDownloadPicture, (const uint8_t* rgba, int width, int height, const char* name), {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  context.putImageData(image, 0, 0);
  const file = UTF8ToString(name);
  canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
});
// clang-format on

void Say(char* reason, int32_t capacity, const char* text) {
  if (capacity > 0) std::snprintf(reason, static_cast<size_t>(capacity), "%s", text);
}

}  // namespace

bool PlatformWriteScreenshot(const char* path, char* reason, int32_t capacity) {
  webgl::PlatformSurface* target = webgl::LastTarget();
  if (!target || !path) {
    Say(reason, capacity, "no frame has been drawn");
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(target->desc.width) * target->desc.height * 4);
  int width = 0, height = 0;
  if (!webgl::ReadFrame(rgba.data(), static_cast<int64_t>(rgba.size()), &width, &height)) {
    Say(reason, capacity, "the frame cannot be read back");
    return false;
  }
  const char* slash = std::strrchr(path, '/');
  WebDownloadPicture(rgba.data(), width, height, slash ? slash + 1 : path);
  return true;
}
