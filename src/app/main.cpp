// The game's entry point: the command line, the data folder, the remembered settings and the
// recording or replay around the main loop.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/field_compile.h"
#include "app/fields.h"
#include "app/game_options.h"
#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/sim/sim_script.h"
#include "app/sim/sim_trace.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/platform_debug.h"
#include "platform/platform_file.h"
#include "platform/platform_window.h"
#include "resource/archives.h"
#include "resource/data_search.h"
#include "scene/frame_render.h"

namespace {

std::string IconPath;
GameSettings Settings;
std::string SettingsNote;  ///< what loading the settings had to say, once the game has started
bool UseSettings = false;
bool FirstStart = false;  ///< no settings file yet: the controls are shown once
bool Started = false;
TraceWriter Trace = {nullptr, {}};  ///< KULO01_TRACE: the state after every tick, or none

void WriteTraceLine(int64_t tick) { WriteTickLine(&Trace, tick); }

/// The first start's line of controls, and how long it stays (unless a click takes it away).
constexpr const char* FirstStartHint =
    "Click fire, arrows camera, Esc pause, F11 full screen, F3 overlays";
constexpr int32_t FirstStartHintTicks = 8 * 60;

/// Once the game has started: its icon, and the remembered window and mode.
void OnStarted() {
  Started = true;
  if (!SettingsNote.empty()) std::fprintf(stderr, "kulo01: %s\n", SettingsNote.c_str());
  PlatformSetWindowIcon(GetD3DContext()->Window, IconPath.c_str());
  if (UseSettings) ApplySettings(Settings);
  if (FirstStart) ShowFrameNotice(FirstStartHint, FirstStartHintTicks);
}

}  // namespace

int main(int argc, char** argv) {
  GameOptions options;
  std::string error;
  if (!ParseGameOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    // A help or version that did not reach its reader (a full disk) is a failure, said once.
    const std::string text = options.help ? std::string(GameUsage().c_str())
                                          : std::string("kulo01 ") + KULO01_VERSION + "\n";
    const char* reason = "";
    if (WriteStandardOutput(text.c_str(), &reason)) return 0;
    std::fprintf(stderr, "kulo01: cannot write the %s: %s\n", options.help ? "help" : "version",
                 reason);
    return 1;
  }
  std::string folder, looked;
  if (!FindProgramDataFolder(options.dataDir.c_str(), &folder, &looked)) {
    const std::string line = DataNotFoundLine(looked);
    std::fprintf(stderr, "kulo01: %s\n", line.c_str());
    PlatformShowStartFailure(line.c_str());
    return 1;
  }
  SetDataFolder(folder.c_str());
  IconPath = folder + "/kulo01.png";

  // A recording starts from the described start-up sizing, so that the runner reproduces it,
  // and a replay takes the recorded one: neither uses nor keeps the remembered settings.
  UseSettings = options.recordPath.empty() && options.replayPath.empty();
  char settingsFile[1024];
  const std::string settingsPath =
      UseSettings && PlatformSettingsFile(settingsFile, sizeof settingsFile) ? settingsFile : "";
  FirstStart = !settingsPath.empty() && !PlatformFileExists(settingsPath.c_str());
  if (UseSettings) Settings = LoadSettings(settingsPath, &SettingsNote);

  // The field: --field's, or a replay's own, checked against the recording's field line, or
  // the one the settings remember.
  struct RemoveAtExit {
    ~RemoveAtExit() { RemoveCompiledFields(); }
  } removeAtExit;
  {
    FieldChoice given, field;
    std::vector<ScriptEvent> recorded;
    const bool haveGiven = !options.field.empty();
    // A recording that cannot be read is refused by the replay below, as before.
    std::string unread;
    if (!options.replayPath.empty() && !LoadScript(options.replayPath, &recorded, &unread))
      recorded.clear();
    std::string note;
    if ((haveGiven && !ChooseField(options.field, &given, &error)) ||
        !StartingField(haveGiven ? &given : nullptr, recorded, UseSettings ? Settings.field : "",
                       &field, &error, &note)) {
      std::fprintf(stderr, "kulo01: %s\n", error.c_str());
      return 1;
    }
    if (!note.empty()) std::fprintf(stderr, "kulo01: %s\n", note.c_str());
    UseField(field);
  }

  if ((!options.replayPath.empty() && !ReplayOpen(options.replayPath.c_str(), &error)) ||
      (!options.recordPath.empty() && !RecorderOpen(options.recordPath.c_str(), &error))) {
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    return 2;
  }

  // The trace kulo01-sim writes of a game, here of the one in the window: a replay's trace is
  // the runner's trace of the same recording.
  const char* tracePath = std::getenv("KULO01_TRACE");
  if (tracePath && tracePath[0]) {
    Trace.out = std::fopen(tracePath, "wb");
    if (!Trace.out) {
      std::fprintf(stderr, "kulo01: cannot create the trace %s: %s\n", tracePath,
                   std::strerror(errno));
      return 1;
    }
    AppSetTickObserver(WriteTraceLine);
  }

  ScreenshotKeyHandler = TakeScreenshot;
  int32_t exitCode = AppMain(0, OnStarted);
  if (Trace.out) {
    WriteEndedLine(&Trace, AppTicksRun());
    if (std::ferror(Trace.out) != 0 || std::fclose(Trace.out) != 0) {
      std::fprintf(stderr, "kulo01: cannot write the trace %s\n", tracePath);
      exitCode = 1;
    }
  }
  if (Started && !settingsPath.empty() &&
      !SaveSettings(settingsPath, SettingsFromContext(*GetD3DContext()), &error))
    std::fprintf(stderr, "kulo01: cannot keep the settings: %s\n", error.c_str());
  return exitCode;
}
