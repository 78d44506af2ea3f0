// The game's entry point in the browser: the data from the page's preloaded package, start-up,
// and the main loop's passes run from the browser's frame callback (platform/web/web_loop.h)
// instead of a loop of the program's own. The page is told when the game ends; with ?record in
// its address the game is recorded and the recording offered as a download then.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/screenshot.h"
#include "app/window_proc.h"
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
  AppSetIdleWait(false);                  // the browser waits between frames
  ScreenshotKeyHandler = TakeScreenshot;  // a download of the page
  if (!AppBegin(nullptr)) return 1;       // the page shows the line (PlatformShowStartFailure)
  WebRunFrames(Frame, Finished);
  return 0;
}
