// Screenshots on F12.
#include "app/screenshot.h"

#include <cstdio>

#include "platform/platform_capture.h"
#include "platform/platform_file.h"

std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*nameTaken)(const char*)) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  std::string base = folder + PlatformPathSeparator + "kulo01-" + stamp;
  std::string path = base + ".png";
  for (int n = 2; nameTaken(path.c_str()) && n < 1000; ++n)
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
