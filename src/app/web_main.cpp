// The game's entry point in the browser: the data from the page's preloaded package, start-up,
// and the main loop's passes run from the browser's frame callback (platform/web/web_loop.h)
// instead of a loop of the program's own. The page is told when the game ends; with ?record in
// its address the game is recorded and the recording offered as a download then. The settings are
// kept as on the desktop, in the page's local storage (not with ?record, which starts from the
// first-run sizing as a recording does).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/fields.h"
#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "platform/platform_debug.h"
#include "platform/platform_file.h"
#include "platform/web/web_loop.h"
#include "resource/archives.h"
#include "resource/data_search.h"

namespace {

/// The folder the page's data package is unpacked into.
constexpr const char* PackageFolder = "/data";

/// Where a recording asked for with ?record is written while the game is played (the page's own
/// file system), and the name it is offered under once the game has ended.
constexpr const char* RecordingPath = "/tmp/kulo01-recording.txt";
constexpr const char* RecordingName = "kulo01-recording.txt";

/// Loop passes one browser frame may run: enough for a message burst, a batch of ticks and a
/// frame; the rest waits for the next frame.
constexpr int PassesPerFrame = 256;

int32_t ExitCode = 0;

char SettingsPath[256] = "";  ///< empty when the settings are not used
GameSettings Settings;
bool Started = false;

/// Once the game has started: the remembered window and mode.
void OnStarted() {
  Started = true;
  if (SettingsPath[0]) ApplySettings(Settings);
}

bool Frame() {
  const int64_t frames = AppFrameCount();
  for (int i = 0; i < PassesPerFrame; ++i) {
    if (AppLoopPass(&ExitCode) == PassResult::Exit) return false;
    if (AppFrameCount() != frames) break;  // one picture per display frame
  }
  return true;
}

void Finished() {
  const bool recording = Recording();
  const bool written = AppEnd() == 0;
  std::string error;
  if (Started && SettingsPath[0]) {
    if (SaveSettings(SettingsPath, SettingsFromContext(*GetD3DContext()), &error))
      WebKeepSettings(SettingsPath);
    else
      std::fprintf(stderr, "kulo01: cannot keep the settings: %s\n", error.c_str());
  }
  if (recording && written) WebDownloadFile(RecordingPath, RecordingName);
  WebShowEnd(recording && !written ? "The game has ended; its recording could not be written."
                                   : "The game has ended.");
}

}  // namespace

int main() {
  std::string folder, looked;
  if (!FindProgramDataFolder(PackageFolder, &folder, &looked)) {
    std::fprintf(stderr, "kulo01: %s\n", DataNotFoundLine(looked).c_str());
    WebShowEnd(DataNotFoundLine(looked).c_str());
    return 1;
  }
  SetDataFolder(folder.c_str());
  // ?record: the game is recorded as the runner's script, offered as a download at its end.
  std::string error;
  if (WebPageAsks("record")) {
    if (!RecorderOpen(RecordingPath, &error)) std::fprintf(stderr, "kulo01: %s\n", error.c_str());
  }
  // What loading the settings has to say is a diagnostic line (?debug), not a console error.
  if (!WebPageAsks("record") && PlatformSettingsFile(SettingsPath, sizeof SettingsPath)) {
    std::string note;
    Settings = LoadSettings(SettingsPath, &note);
    if (!note.empty()) PlatformDebugOutput(("settings: " + note + "\n").c_str());
  }
  // The field the settings remember (the octagon when they name none, or one that has gone).
  {
    FieldChoice field;
    std::string note;
    if (!StartingField(nullptr, {}, Settings.field, &field, &error, &note)) {
      std::fprintf(stderr, "kulo01: %s\n", error.c_str());
      WebShowEnd(error.c_str());
      return 1;
    }
    if (!note.empty()) PlatformDebugOutput(("settings: " + note + "\n").c_str());
    UseField(field);
  }
  AppSetIdleWait(false);                  // the browser waits between frames
  ScreenshotKeyHandler = TakeScreenshot;  // a download of the page
  if (!AppBegin(OnStarted)) return 1;     // the page shows the line (PlatformShowStartFailure)
  WebRunFrames(Frame, Finished);
  return 0;
}
