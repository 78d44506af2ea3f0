// SDL backend: the user's folders by the freedesktop rules, from the environment and the
// desktop's list of user folders.
#include "platform/common/user_folders.h"

#include <cstdlib>
#include <string>

#include "platform/platform_file.h"

namespace {

/// Longest user-dirs.dirs read; the desktop writes a few hundred bytes.
constexpr int64_t UserDirsCapacity = 65536;

/// The text of the file at path; empty when it is missing, unreadable or too long.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (path.empty() || !PlatformFileExists(path.c_str())) return text;
  PlatformFile* file = PlatformOpenFile(path.c_str());
  int64_t length = -1;
  if (file && PlatformFileLength(file, &length) && length > 0 && length <= UserDirsCapacity) {
    text.resize(static_cast<size_t>(length));
    if (PlatformReadFile(file, text.data(), length) != length) text.clear();
  }
  PlatformCloseFile(file);
  return text;
}

}  // namespace

bool PlatformSettingsFile(char* out, int32_t capacity) {
  return CopyFolderPath(XdgSettingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), out,
                        capacity);
}

bool PlatformPicturesFolder(char* out, int32_t capacity) {
  const char* home = std::getenv("HOME");
  std::string userDirs =
      PicturesFromUserDirs(ReadSmallFile(UserDirsPath(std::getenv("XDG_CONFIG_HOME"), home)), home);
  return CopyFolderPath(
      XdgPicturesFolder(std::getenv("XDG_PICTURES_DIR"), userDirs, home, PlatformFolderExists), out,
      capacity);
}
