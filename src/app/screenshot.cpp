// Screenshots on F12.
#include "app/screenshot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform_capture.h"
#include "platform/platform_file.h"

// Picks a folder, then an unused name in it, writes the picture there and reports the outcome on
// standard error. TakeScreenshot gathers the local time and the environment and passes them down,
// so the two helpers work from their arguments alone. The existence checks come in as function
// pointers, and an unset or empty variable just leads to the next choice of folder.
std::string ScreenshotFolder(const char* picturesDir, const char* home,
                             bool (*folderExists)(const char*)) {
  if (picturesDir && picturesDir[0] && folderExists(picturesDir)) return picturesDir;
  if (home && home[0]) {
    std::string pictures = std::string(home) + "/Pictures";
    if (folderExists(pictures.c_str())) return pictures;
  }
  return ".";
}

std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*fileExists)(const char*)) {
  char stamp[32];
  // The stamp has 15 characters for a four-digit year, and names in one folder sort by time.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  std::string base = folder + "/kulo01-" + stamp;
  std::string path = base + ".png";
  for (int n = 2; fileExists(path.c_str()) && n < 1000; ++n)
    path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void TakeScreenshot() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // localtime returns a pointer to shared storage that a later call may overwrite, so the value is
  // copied; a null result becomes a zeroed time.
  std::tm when = local ? *local : std::tm{};
  std::string folder =
      ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), PlatformFolderExists);
  std::string path = ScreenshotPath(folder, when, PlatformFileExists);
  if (PlatformWriteScreenshot(path.c_str())) {
    std::fprintf(stderr, "kulo01: screenshot saved as %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "kulo01: cannot save a screenshot as %s\n", path.c_str());
  }
}
