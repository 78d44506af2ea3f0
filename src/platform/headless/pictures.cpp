// Headless backend: screenshots and the window's icon. The headless device draws nothing to
// read back and its window shows no icon.
#include "platform/platform_capture.h"
#include "platform/platform_window.h"

bool PlatformWriteScreenshot(const char*) { return false; }

bool PlatformSetWindowIcon(PlatformWindow* window, const char*) { return window != nullptr; }
