// Screenshots on F12.
#include "app/screenshot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform_capture.h"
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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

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
    start = end + 1;
    while (p < end && IsBlank(text[p])) ++p;
    if (text.compare(p, Key.size(), Key) != 0) continue;  // another folder or a comment
    p += Key.size();
    while (p < end && IsBlank(text[p])) ++p;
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
      if (text[p] == '\\' && p + 1 < end) ++p;
      value += text[p];
    }
    if (!closed) continue;
    if (underHome) {
      if (!home || !home[0]) continue;
      value = value.empty() ? std::string(home) : std::string(home) + "/" + value;
    }
    found = value;  // the last line that names the folder counts
  }
  return found;
}

std::string ScreenshotFolder(const char* picturesDir, const std::string& userDirsPictures,
                             const char* home, bool (*folderExists)(const char*)) {
  if (picturesDir && picturesDir[0] && folderExists(picturesDir)) return picturesDir;
  if (!userDirsPictures.empty() && folderExists(userDirsPictures.c_str())) return userDirsPictures;
  if (home && home[0]) {
    std::string pictures = std::string(home) + "/Pictures";
    if (folderExists(pictures.c_str())) return pictures;
  }
  return ".";
}

std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*nameTaken)(const char*)) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  std::string base = folder + "/kulo01-" + stamp;
  std::string path = base + ".png";
  for (int n = 2; nameTaken(path.c_str()) && n < 1000; ++n)
    path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void TakeScreenshot() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  std::tm when = local ? *local : std::tm{};
  const char* home = std::getenv("HOME");
  std::string userDirs =
      PicturesFromUserDirs(ReadSmallFile(UserDirsPath(std::getenv("XDG_CONFIG_HOME"), home)), home);
  std::string folder =
      ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), userDirs, home, PlatformFolderExists);
  char reason[256] = "";
  std::string path;
  // The picture is made new; a name taken between the choice and the write is passed over.
  for (int attempt = 0; attempt < 3; ++attempt) {
    path = ScreenshotPath(folder, when, PlatformNameTaken);
    if (PlatformWriteScreenshot(path.c_str(), reason, sizeof reason)) {
      std::fprintf(stderr, "kulo01: screenshot saved as %s\n", path.c_str());
      return;
    }
    if (!PlatformNameTaken(path.c_str())) break;
  }
  std::fprintf(stderr, "kulo01: cannot save a screenshot as %s: %s\n", path.c_str(), reason);
}
