// Screenshots on F12: which folder they go to, a file name that takes nothing over, and the
// one line that says where the picture went.
#pragma once
#include <ctime>
#include <string>

/// A path in folder whose name nothing has yet: kulo01-YYYYMMDD-HHMMSS.png, then -2, -3 ...
/// for more pictures in the same second.
std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*nameTaken)(const char* path));

/// Writes a screenshot of the last frame and says on standard error where it went (or that it
/// could not be written, and why).
void TakeScreenshot();
