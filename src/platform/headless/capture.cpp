// Headless backend: screenshots. The headless device draws nothing to read back.
#include "platform/platform_capture.h"

bool PlatformWriteScreenshot(const char*) { return false; }
