// The user's folders by the freedesktop base-directory rules.
#include "platform/common/user_folders.h"

#include <cstring>

std::string XdgSettingsFile(const char* configHome, const char* home) {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (configHome && configHome[0] == '/') return std::string(configHome) + "/kulo01/settings";
  if (home && home[0]) return std::string(home) + "/.config/kulo01/settings";
  return "";
}

std::string XdgPicturesFolder(const char* picturesDir, const char* home,
                              bool (*folderExists)(const char*)) {
  if (picturesDir && picturesDir[0] && folderExists(picturesDir)) return picturesDir;
  if (home && home[0]) {
    std::string pictures = std::string(home) + "/Pictures";
    if (folderExists(pictures.c_str())) return pictures;
  }
  return "";
}

bool CopyFolderPath(const std::string& path, char* out, int32_t capacity) {
  if (path.empty() || capacity <= 0 || path.size() >= static_cast<size_t>(capacity)) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}
