// The user's folders as the freedesktop base-directory rules name them, from the variables'
// values, for the backends of systems that follow them.
#pragma once
#include <cstdint>
#include <string>

/// The settings file: configHome/kulo01/settings when configHome ($XDG_CONFIG_HOME) is an
/// absolute path, else home/.config/kulo01/settings; empty when neither names a folder.
std::string XdgSettingsFile(const char* configHome, const char* home);

/// The pictures folder: picturesDir ($XDG_PICTURES_DIR) when it names a folder, else
/// home/Pictures when that exists; empty when neither does.
std::string XdgPicturesFolder(const char* picturesDir, const char* home,
                              bool (*folderExists)(const char* path));

/// Copies path into out (capacity bytes, ended). False when it is empty or does not fit.
bool CopyFolderPath(const std::string& path, char* out, int32_t capacity);
