// kulo01-sim: runs the game's own start-up and tick code on the headless backend, one tick at
// a time with scripted window events, and writes the state after every tick.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/sim/sim_figures.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_script.h"
#include "app/sim/sim_trace.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "platform/platform_window.h"
#include "resource/archives.h"
#include "sound/sound_system.h"

namespace {

int Fail(int status, const std::string& what) {
  // Every part of the line is already bounded; nothing unprintable reaches the terminal.
  std::fprintf(stderr, "kulo01-sim: %s\n", Shown(what, 2048).c_str());
  return status;
}

/// Makes the graphics context anew, so that it takes the windowed size from the headless
/// desktop now set (the static one was made before the runner could set it).
void RemakeContext() {
  CD3DContext* context = GetD3DContext();
  context->~CD3DContext();
  new (context) CD3DContext();
}

/// Hands every waiting message to the window procedure, as the main loop does. False when
/// the quit message came: the window has been closed and the game shut down.
bool DrainMessages() {
  Message message = {};
  while (PlatformPeekMessage(&message)) {
    if (message.kind == MessageKind::Quit) return false;
    PlatformDispatchMessage(&message);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!ParseSimOptions(argc, argv, &options, &error)) return Fail(2, error);
  if (options.help) {
    std::fputs(SimUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kulo01-sim %s\n", KULO01_VERSION);
    return 0;
  }

  std::vector<ScriptEvent> events;
  if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, &events, &error))
    return Fail(2, error);

  TraceWriter trace = {stdout, {}};
  if (!options.tracePath.empty()) {
    trace.out = std::fopen(options.tracePath.c_str(), "wb");
    if (!trace.out)
      return Fail(2, "cannot create the trace " + options.tracePath + ": " + std::strerror(errno));
  }
  auto closeTrace = [&trace]() {
    bool ok = std::fflush(trace.out) == 0 && std::ferror(trace.out) == 0;
    if (trace.out != stdout) ok = std::fclose(trace.out) == 0 && ok;
    trace.out = nullptr;
    return ok;
  };

  // The game's data files are read from the given folder.
  std::string folder = options.dataDir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  SetDataFolder(folder.c_str());

  HeadlessReset();
  HeadlessSetDesktopSize(options.desktopWidth, options.desktopHeight);
  RemakeContext();
  if (!AppStart()) {
    closeTrace();
    const char* what = LastFailure();
    return Fail(1, what[0] ? what : "start-up failed");
  }

  RunFigures figures = {ResidentKb(), 0, 0, 0, 0, 0, 0};
  size_t next = 0;
  for (int64_t tick = 0; tick < options.ticks; ++tick) {
    bool open = DrainMessages();
    for (; open && next < events.size() && events[next].tick == tick; ++next) {
      HeadlessPostMessage(events[next].message);
      open = DrainMessages();
    }
    if (!open || AppRunTick() < 0) {
      WriteEndedLine(&trace, tick);
      break;
    }
    GetSoundSystem()->Update();
    WriteTickLine(&trace, tick);
    NoteTickFigures(&figures);
    // The clock moves on by one tick, as if each tick ran on time.
    HeadlessAdvanceCounter(GetD3DContext()->Clock.Period);
  }
  figures.residentEndKb = ResidentKb();
  AppShutdown();
  if (!options.figuresPath.empty()) {
    std::FILE* out = std::fopen(options.figuresPath.c_str(), "w");
    if (out) WriteRunFigures(out, figures);
    if (!out || std::fclose(out) != 0)
      return Fail(1, "cannot write the figures to " + Shown(options.figuresPath, ShownPathChars));
  }
  if (!closeTrace()) {
    return Fail(1, "cannot write the trace to " +
                       (options.tracePath.empty() ? "standard output" : options.tracePath));
  }
  return 0;
}
