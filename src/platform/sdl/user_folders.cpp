// SDL backend: the user's folders by the freedesktop rules, from the environment.
#include "platform/common/user_folders.h"

#include <cstdlib>

#include "platform/platform_file.h"

bool PlatformSettingsFile(char* out, int32_t capacity) {
  return CopyFolderPath(XdgSettingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), out,
                        capacity);
}

bool PlatformPicturesFolder(char* out, int32_t capacity) {
  return CopyFolderPath(
      XdgPicturesFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), PlatformFolderExists),
      out, capacity);
}
