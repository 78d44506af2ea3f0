// Screenshots on F12: which folder they go to, a file name that takes nothing over, and the
// one line that says where the picture went.
#pragma once
#include <ctime>
#include <string>

/// The desktop's list of user folders: $XDG_CONFIG_HOME/user-dirs.dirs, else
/// $HOME/.config/user-dirs.dirs; empty when neither variable is set.
std::string UserDirsPath(const char* configHome, const char* home);

/// The Pictures folder a user-dirs.dirs text names (its last XDG_PICTURES_DIR line), as the
/// desktop's rules read it: a double-quoted value, either "$HOME/..." (or "$HOME" alone) under
/// home, or an absolute path; a backslash takes the next character as it is; '#' lines are
/// comments. Empty when no line names one, or a "$HOME" one without home.
std::string PicturesFromUserDirs(const std::string& text, const char* home);

/// The folder for screenshots: picturesDir ($XDG_PICTURES_DIR) when it names a folder, else
/// userDirsPictures (from user-dirs.dirs) when it names one, else home/Pictures when that
/// exists, else the current folder (".").
std::string ScreenshotFolder(const char* picturesDir, const std::string& userDirsPictures,
                             const char* home, bool (*folderExists)(const char* path));

/// A path in folder whose name nothing has yet: kulo01-YYYYMMDD-HHMMSS.png, then -2, -3 ...
/// for more pictures in the same second.
std::string ScreenshotPath(const std::string& folder, const std::tm& when,
                           bool (*nameTaken)(const char* path));

/// Writes a screenshot of the last frame and says on standard error where it went (or that it
/// could not be written, and why).
void TakeScreenshot();
