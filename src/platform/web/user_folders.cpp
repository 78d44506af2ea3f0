// Web backend: a page has no user folders. Its settings are not kept (no settings file), and a
// screenshot is a download named as the game names it.
#include "platform/platform_file.h"

bool PlatformSettingsFile(char*, int32_t) { return false; }

bool PlatformPicturesFolder(char*, int32_t) { return false; }
