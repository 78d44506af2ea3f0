// kulo01-sim: runs the game's own start-up and tick code on the headless backend, one tick at
// a time with scripted window events, and writes the state after every tick (and, asked to,
// the frame after it).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/replay.h"
#include "app/sim/sim_frames.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_script.h"
#include "app/sim/sim_trace.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_device.h"
#include "platform/platform_file.h"
#include "platform/platform_window.h"
#include "resource/archives.h"
#include "resource/data_search.h"
#include "sound/sound_system.h"

namespace {

int Fail(int status, const std::string& what) {
  std::fprintf(stderr, "kulo01-sim: %s\n", what.c_str());
  return status;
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

/// What the script's header says of the machine, with the command line's word first.
struct Machine {
  int32_t desktopWidth, desktopHeight;
  std::vector<SurfaceDesc> modes;  ///< the display-mode list; empty: the headless default
  int32_t clientWidth = 0, clientHeight = 0;  ///< the client area after start-up; 0: the game's
  int64_t endTick = -1;                       ///< the script's end line, -1 when none
};

Machine MachineOf(const SimOptions& options, const std::vector<ScriptEvent>& events) {
  Machine m = {options.desktopWidth, options.desktopHeight, {},
               options.clientWidth,  options.clientHeight,  -1};
  for (const ScriptEvent& e : events) {
    if (e.kind == ScriptKind::Desktop && !options.desktopGiven) {
      m.desktopWidth = e.width;
      m.desktopHeight = e.height;
    } else if (e.kind == ScriptKind::Mode) {
      m.modes.push_back(HeadlessModeDesc(e.width, e.height, e.bits));
    } else if (e.kind == ScriptKind::Client && options.clientWidth == 0) {
      m.clientWidth = e.width;
      m.clientHeight = e.height;
    } else if (e.kind == ScriptKind::End) {
      m.endTick = e.tick;
    }
  }
  return m;
}

/// Delivers one event of a tick. False when the window has been closed.
bool Deliver(const ScriptEvent& e) {
  if (e.message.kind == MessageKind::Size) {
    if (PlatformWindow* window = HeadlessWindow())
      DeliverClientSize(window, e.message.width, e.message.height);
  } else {
    HeadlessPostMessage(e.message);
  }
  return DrainMessages();
}

}  // namespace

int main(int argc, char** argv) {
  PlatformBinaryStandardOutput();  // the trace's bytes, whatever the system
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
  const Machine machine = MachineOf(options, events);
  // A recording runs to its end unless told otherwise.
  const int64_t ticks =
      options.ticksGiven || machine.endTick < 0 ? options.ticks : machine.endTick + 1;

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

  // The game's data files are read from the given folder, or from the one the search finds.
  std::string folder, looked;
  if (!FindProgramDataFolder(options.dataDir.c_str(), &folder, &looked)) {
    closeTrace();
    return Fail(1, DataNotFoundLine(looked));
  }
  SetDataFolder(folder.c_str());

  HeadlessReset();
  HeadlessSetDesktopSize(machine.desktopWidth, machine.desktopHeight);
  if (!machine.modes.empty())
    HeadlessSetDisplayModes(machine.modes.data(), static_cast<int>(machine.modes.size()));
  const bool frames = !options.framesDir.empty();
  int status = 0;
  if (frames && !OpenFrames(options.framesDir, &error, &status)) {
    closeTrace();
    return Fail(status, error);
  }
  if (!AppStart()) {
    closeTrace();
    CloseFrames();
    const char* what = LastFailure();
    return Fail(1, what[0] ? what : "start-up failed");
  }
  if (machine.clientWidth > 0 && HeadlessWindow())
    SetClientArea(HeadlessWindow(), machine.clientWidth, machine.clientHeight);

  CD3DContext* context = GetD3DContext();
  size_t next = 0;
  for (int64_t tick = 0; tick < ticks && error.empty(); ++tick) {
    // Every tick runs on time: one period after the one before, found due as the loop finds it.
    HeadlessAdvanceCounter(context->Clock.Period);
    context->Clock.TicksDue();
    bool open = DrainMessages();
    bool ended = false;
    for (; open && !ended && next < events.size() && events[next].tick == tick; ++next) {
      if (events[next].kind == ScriptKind::End) ended = true;
      if (events[next].kind == ScriptKind::Message) open = Deliver(events[next]);
    }
    if (ended || !open || AppRunTick() < 0) {
      WriteEndedLine(&trace, tick);
      break;
    }
    GetSoundSystem()->Update();
    WriteTickLine(&trace, tick);
    if (frames && tick % options.every == 0) WriteFrame(tick, &error);
  }
  AppShutdown();
  CloseFrames();
  if (!closeTrace()) {
    return Fail(1, "cannot write the trace to " +
                       (options.tracePath.empty() ? "standard output" : options.tracePath));
  }
  if (!error.empty()) return Fail(1, error);
  return 0;
}
