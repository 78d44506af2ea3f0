// The game's entry point: the command line, the data folder, the remembered settings around
// the main loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_options.h"
#include "app/main_loop.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/platform_window.h"
#include "resource/archives.h"
#include "resource/data_search.h"

int main(int argc, char** argv) {
  GameOptions options;
  std::string error;
  if (!ParseGameOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(GameUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kulo01 %s\n", KULO01_VERSION);
    return 0;
  }
  std::string folder, looked;
  if (!FindProgramDataFolder(options.dataDir.c_str(), &folder, &looked)) {
    std::fprintf(stderr, "kulo01: %s\n", DataNotFoundLine(looked).c_str());
    return 1;
  }
  SetDataFolder(folder.c_str());

  const std::string settingsPath =
      SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  std::string note;
  GameSettings settings = LoadSettings(settingsPath, &note);
  if (!note.empty()) std::fprintf(stderr, "kulo01: %s\n", note.c_str());

  ScreenshotKeyHandler = TakeScreenshot;
  if (!AppStart()) {
    const char* what = LastFailure();
    std::fprintf(stderr, "kulo01: %s\n", what[0] ? what : "start-up failed");
    return 1;
  }
  PlatformSetWindowIcon(GetD3DContext()->Window, (folder + "/kulo01.png").c_str());
  ApplySettings(settings);
  int32_t exitCode = 0;
  while (AppLoopPass(&exitCode) == PassResult::Continue) {
  }
  if (!settingsPath.empty() &&
      !SaveSettings(settingsPath, SettingsFromContext(*GetD3DContext()), &error))
    std::fprintf(stderr, "kulo01: cannot keep the settings: %s\n", error.c_str());
  return exitCode;
}
