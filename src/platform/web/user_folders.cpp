// Web backend: a page has no user folders. Its settings file lives in the page's own file
// system and is kept in the page's local storage under one key: read back from there when the
// game first asks for the file, written there when the game has saved it. A screenshot is a
// download named as the game names it.
#include "platform/common/user_folders.h"

#include <emscripten/emscripten.h>

#include "platform/platform_file.h"
#include "platform/web/web_loop.h"

namespace {

/// The settings file in the page's file system (its home folder exists from the start).
constexpr const char* SettingsPath = "/home/web_user/kulo01-settings.txt";

// The stored text, when there is one, becomes the file; a page that may not use its storage
// starts without. The text is outside input: the game's reader checks it as it checks a file.
// clang-format off
EM_JS(void, WebRestoreSettings, (const char* path), {
  let text = null;
  try {
    text = localStorage.getItem('kulo01.settings');
  } catch (e) {
  }
  try {
    if (text !== null) FS.writeFile(UTF8ToString(path), text);
  } catch (e) {
  }
});

EM_JS(void, WebStoreSettings, (const char* path), {
  try {
    localStorage.setItem('kulo01.settings', FS.readFile(UTF8ToString(path), {encoding: 'utf8'}));
  } catch (e) {
  }
});
// clang-format on

}  // namespace

bool PlatformSettingsFile(char* out, int32_t capacity) {
  static const bool Restored = (WebRestoreSettings(SettingsPath), true);
  (void)Restored;
  return CopyFolderPath(SettingsPath, out, capacity);
}

void WebKeepSettings(const char* path) { WebStoreSettings(path); }

bool PlatformPicturesFolder(char*, int32_t) { return false; }
