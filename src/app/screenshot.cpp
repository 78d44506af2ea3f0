// Screenshots on F12.
#include "app/screenshot.h"

#include <cstdio>

#include "platform/platform_capture.h"
#include "platform/platform_file.h"

std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*fileExists)(const char*)) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  std::string base = folder + PlatformPathSeparator + "kulo01-" + stamp;
  std::string path = base + ".png";
  for (int n = 2; fileExists(path.c_str()) && n < 1000; ++n)
    path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void TakeScreenshot() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  std::tm when = local ? *local : std::tm{};
  // The user's pictures folder, else the current one.
  char pictures[1024];
  std::string folder = PlatformPicturesFolder(pictures, sizeof pictures) ? pictures : ".";
  std::string path = ScreenshotPath(folder, when, PlatformFileExists);
  if (PlatformWriteScreenshot(path.c_str())) {
    std::fprintf(stderr, "kulo01: screenshot saved as %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "kulo01: cannot save a screenshot as %s\n", path.c_str());
  }
}
