// kulo01-sim: runs the game's own start-up and tick code on the headless backend, one tick at
// a time with scripted window events, and writes the state after every tick (and, asked to,
// the frame after it).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/field_compile.h"
#include "app/fields.h"
#include "app/main_loop.h"
#include "app/sim/sim_figures.h"
#include "app/sim/sim_frames.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_run.h"
#include "app/sim/sim_script.h"
#include "app/sim/sim_trace.h"
#include "platform/failure.h"
#include "platform/platform_file.h"
#include "resource/archives.h"
#include "resource/data_search.h"

namespace {

int Fail(int status, const std::string& what) {
  // Every part of the line is already bounded; nothing unprintable reaches the terminal.
  std::fprintf(stderr, "kulo01-sim: %s\n", Shown(what, 2048).c_str());
  return status;
}

/// The line for a trace that could not be written to path (empty: standard output); error is
/// the errno of the failure, 0 when none is known.
std::string TraceWriteFailure(const std::string& path, int error) {
  std::string line = "cannot write the trace to " + (path.empty() ? "standard output" : path);
  if (error != 0) line += std::string(": ") + std::strerror(error);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  PlatformBinaryStandardOutput();  // the trace's bytes, whatever the system
  SimOptions options;
  std::string error;
  if (!ParseSimOptions(argc, argv, &options, &error)) return Fail(2, error);
  if (options.help || options.version) {
    // A help or version that did not reach its reader (a full disk) is a failure, said once.
    const std::string text =
        options.help ? std::string(SimUsage()) : std::string("kulo01-sim ") + KULO01_VERSION + "\n";
    const char* reason = "";
    if (WriteStandardOutput(text.c_str(), &reason)) return 0;
    std::fprintf(stderr, "kulo01-sim: cannot write the %s: %s\n", options.help ? "help" : "version",
                 reason);
    return 1;
  }

  std::vector<ScriptEvent> events;
  std::string warning;
  if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, &events, &error, &warning))
    return Fail(2, error);
  if (!warning.empty()) Fail(0, warning);
  if (!options.ticksGiven) EndRecordingAtItsLastEvent(&events);
  const SimMachine machine = SimMachineOf(options, events);
  // A recording runs to its end unless told otherwise.
  const int64_t ticks =
      options.ticksGiven || machine.endTick < 0 ? options.ticks : machine.endTick + 1;

  static TraceWriter trace = {stdout, {}};
  if (!options.tracePath.empty()) {
    trace.out = std::fopen(options.tracePath.c_str(), "wb");
    if (!trace.out)
      return Fail(2, "cannot create the trace " + options.tracePath + ": " + std::strerror(errno));
  }
  auto closeTrace = []() {
    bool ok = std::fflush(trace.out) == 0 && std::ferror(trace.out) == 0;
    if (trace.out != stdout) ok = std::fclose(trace.out) == 0 && ok;
    trace.out = nullptr;
    return ok;
  };
  // The first write that fails ends the run: nothing after it could reach the trace.
  auto traceFailed = [&options, &closeTrace]() {
    const int cause = errno;
    AppShutdown();
    CloseFrames();
    closeTrace();
    return Fail(1, TraceWriteFailure(options.tracePath, cause));
  };

  // The game's data files are read from the given folder, or from the one the search finds.
  std::string folder, looked;
  if (!FindProgramDataFolder(options.dataDir.c_str(), &folder, &looked)) {
    closeTrace();
    return Fail(1, DataNotFoundLine(looked));
  }
  SetDataFolder(folder.c_str());
  // The field: --field's, or the script's own, checked against the script's field line, and
  // the fields its switch events name.
  {
    FieldChoice given, field;
    const bool haveGiven = !options.field.empty();
    std::string note;
    if ((haveGiven && !ChooseField(options.field, &given, &error)) ||
        !StartingField(haveGiven ? &given : nullptr, events, "", &field, &error, &note)) {
      closeTrace();
      RemoveCompiledFields();
      return Fail(1, error);
    }
    UseField(field);
    // A recording (a script with a desktop line) changes field at its own switch events only.
    bool recording = false;
    for (const ScriptEvent& e : events) recording = recording || e.kind == ScriptKind::Desktop;
    SetFieldPicksSwitch(!recording);
  }
  struct RemoveAtExit {
    ~RemoveAtExit() { RemoveCompiledFields(); }
  } removeAtExit;

  SimPrepareMachine(machine);
  const bool frames = !options.framesDir.empty();
  int status = 0;
  if (frames && !OpenFrames(options.framesDir, &error, &status)) {
    closeTrace();
    return Fail(status, error);
  }
  if (!SimStartGame(machine)) {
    closeTrace();
    CloseFrames();
    const char* what = LastFailure();
    return Fail(1, what[0] ? what : "start-up failed");
  }

  RunFigures figures = {ResidentKb(), 0, 0, 0, 0, 0, 0};
  size_t next = 0;
  for (int64_t tick = 0; tick < ticks && error.empty(); ++tick) {
    if (!SimRunTick(events, &next, tick)) {
      if (!WriteEndedLine(&trace, tick)) return traceFailed();
      break;
    }
    if (!WriteTickLine(&trace, tick)) return traceFailed();
    NoteTickFigures(&figures);
    if (frames && tick % options.every == 0) WriteFrame(tick, &error);
  }
  figures.residentEndKb = ResidentKb();
  AppShutdown();
  CloseFrames();
  if (!options.figuresPath.empty()) {
    std::FILE* out = std::fopen(options.figuresPath.c_str(), "w");
    if (out) WriteRunFigures(out, figures);
    if (!out || std::fclose(out) != 0) {
      closeTrace();
      return Fail(1, "cannot write the figures to " + Shown(options.figuresPath, ShownPathChars));
    }
  }
  errno = 0;
  if (!closeTrace()) return Fail(1, TraceWriteFailure(options.tracePath, errno));
  if (!error.empty()) return Fail(1, error);
  return 0;
}
