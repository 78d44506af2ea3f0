// The user's folders by the freedesktop base-directory rules.
#include "platform/common/user_folders.h"

#include <cstring>

namespace {

// Works out where the settings file, the desktop's folder list and the pictures folder lie, purely
// from the strings the caller passes in. Text read from the UserDirsPath file suits
// PicturesFromUserDirs, whose result is the second candidate of XdgPicturesFolder. An empty string
// means "no path" throughout, and CopyFolderPath refuses it.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string XdgSettingsFile(const char* configHome, const char* home) {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (configHome && configHome[0] == '/') return std::string(configHome) + "/kulo01/settings";
  // An empty home counts as unset; otherwise the path would start at the root, as "/.config".
  if (home && home[0]) return std::string(home) + "/.config/kulo01/settings";
  return "";
}

std::string UserDirsPath(const char* configHome, const char* home) {
  // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (configHome && configHome[0] == '/') return std::string(configHome) + "/user-dirs.dirs";
  if (home && home[0]) return std::string(home) + "/.config/user-dirs.dirs";
  return "";
}

std::string PicturesFromUserDirs(const std::string& text, const char* home) {
  static const std::string Key = "XDG_PICTURES_DIR";
  std::string found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t p = start;
    // Moved on before the checks, so that each continue below goes to the next line.
    start = end + 1;
    while (p < end && IsBlank(text[p])) ++p;
    if (text.compare(p, Key.size(), Key) != 0) continue;  // another folder or a comment
    p += Key.size();
    while (p < end && IsBlank(text[p])) ++p;
    // Also turns away longer names that merely begin with Key.
    if (p >= end || text[p++] != '=') continue;
    while (p < end && IsBlank(text[p])) ++p;
    if (p >= end || text[p++] != '"') continue;
    bool underHome = text.compare(p, 5, "$HOME") == 0;
    if (underHome) {
      p += 5;
      if (p < end && text[p] == '/') {
        ++p;
      } else if (p >= end || text[p] != '"') {
        continue;  // "$HOMEX" names no folder
      }
    } else if (p >= end || text[p] != '/') {
      continue;  // only "$HOME/..." and absolute paths count
    }
    std::string value;
    bool closed = false;
    for (; p < end; ++p) {
      if (text[p] == '"') {
        closed = true;
        break;
      }
      // A backslash ending the line has nothing to escape; it is kept, and the line then fails as
      // unclosed.
      if (text[p] == '\\' && p + 1 < end) ++p;
      value += text[p];
    }
    if (!closed) continue;
    if (underHome) {
      if (!home || !home[0]) continue;
      // The slash after $HOME was skipped, so it is put back here: with home "/home/u",
      // "$HOME/Pics" gives "/home/u/Pics", and "$HOME" or "$HOME/" gives "/home/u".
      value = value.empty() ? std::string(home) : std::string(home) + "/" + value;
    }
    found = value;  // the last line that names the folder counts
  }
  return found;
}

std::string XdgPicturesFolder(const char* picturesDir, const std::string& userDirsPictures,
                              const char* home, bool (*folderExists)(const char*)) {
  if (picturesDir && picturesDir[0] && folderExists(picturesDir)) return picturesDir;
  if (!userDirsPictures.empty() && folderExists(userDirsPictures.c_str())) return userDirsPictures;
  if (home && home[0]) {
    std::string pictures = std::string(home) + "/Pictures";
    if (folderExists(pictures.c_str())) return pictures;
  }
  return "";
}

bool CopyFolderPath(const std::string& path, char* out, int32_t capacity) {
  // Needs one byte for the terminator: capacity 5 takes 4 characters. Testing capacity first keeps
  // a negative one from becoming huge in the cast.
  if (path.empty() || capacity <= 0 || path.size() >= static_cast<size_t>(capacity)) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}
