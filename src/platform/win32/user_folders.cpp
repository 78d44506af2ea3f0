// Win32 backend: the user's folders from the known-folder service: the settings in the roaming
// application-data folder, screenshots in the Pictures folder.
#include "platform/common/user_folders.h"

#include <string>

#include "platform/platform_file.h"
#include "platform/win32/win32_internal.h"
// After windows.h (win32_internal.h).
#include <knownfolders.h>
#include <shlobj.h>

namespace {

/// The known folder's path in the program's narrow code page (the one its file calls take),
/// made when missing. Empty when the system has none or the path does not convert.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide)) && wide) {
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &lossy);
    if (n > 1 && !lossy) {
      path.resize(static_cast<size_t>(n));
      WideCharToMultiByte(CP_ACP, 0, wide, -1, path.data(), n, nullptr, nullptr);
      path.resize(static_cast<size_t>(n - 1));
    }
  }
  CoTaskMemFree(wide);
  return path;
}

}  // namespace

bool PlatformSettingsFile(char* out, int32_t capacity) {
  std::string folder = KnownFolder(FOLDERID_RoamingAppData);
  return !folder.empty() && CopyFolderPath(folder + "\\Kulo01\\settings", out, capacity);
}

bool PlatformPicturesFolder(char* out, int32_t capacity) {
  return CopyFolderPath(KnownFolder(FOLDERID_Pictures), out, capacity);
}
