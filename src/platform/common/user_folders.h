// The user's folders as the freedesktop base-directory rules name them, from the variables'
// values, for the backends of systems that follow them.
#pragma once
#include <cstdint>
#include <string>

/// The settings file: configHome/kulo01/settings when configHome ($XDG_CONFIG_HOME) is an
/// absolute path, else home/.config/kulo01/settings; empty when neither names a folder.
std::string XdgSettingsFile(const char* configHome, const char* home);

/// The desktop's list of user folders: $XDG_CONFIG_HOME/user-dirs.dirs, else
/// $HOME/.config/user-dirs.dirs; empty when neither variable is set.
std::string UserDirsPath(const char* configHome, const char* home);

/// The Pictures folder a user-dirs.dirs text names (its last XDG_PICTURES_DIR line), as the
/// desktop's rules read it: a double-quoted value, either "$HOME/..." (or "$HOME" alone) under
/// home, or an absolute path; a backslash takes the next character as it is; '#' lines are
/// comments. Empty when no line names one, or a "$HOME" one without home.
std::string PicturesFromUserDirs(const std::string& text, const char* home);

/// The pictures folder: picturesDir ($XDG_PICTURES_DIR) when it names a folder, else
/// userDirsPictures (from user-dirs.dirs) when it names one, else home/Pictures when that
/// exists; empty when none does.
std::string XdgPicturesFolder(const char* picturesDir, const std::string& userDirsPictures,
                              const char* home, bool (*folderExists)(const char* path));

/// Copies path into out (capacity bytes, ended). False when it is empty or does not fit.
bool CopyFolderPath(const std::string& path, char* out, int32_t capacity);
