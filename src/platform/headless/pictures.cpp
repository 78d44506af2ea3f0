// Headless backend: screenshots and the window's icon. The headless device draws nothing to
// read back and its window shows no icon.
#include <cstdio>

#include "platform/platform_capture.h"
#include "platform/platform_window.h"

bool PlatformWriteScreenshot(const char*, char* reason, int32_t capacity) {
  if (reason && capacity > 0)
    std::snprintf(reason, static_cast<size_t>(capacity), "no frame has been drawn");
  return false;
}

bool PlatformSetWindowIcon(PlatformWindow* window, const char*) { return window != nullptr; }
