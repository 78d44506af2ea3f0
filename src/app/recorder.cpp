// The game's recorder.
#include "app/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/fields.h"
#include "app/sim/sim_script.h"
#include "graphics/d3d_context.h"
#include "platform/platform_clock.h"
#include "resource/archives.h"

namespace {

/// Recorded lines wait here until they go to the file, whole lines only: a game killed at any
/// moment leaves a file of whole lines (at most the last second's lines are lost).
constexpr size_t RecorderBufferCapacity = 64 * 1024;

struct RecorderState {
  std::FILE* file = nullptr;  ///< unbuffered: what reaches it is written at once
  std::string path;
  bool started = false;   ///< the game has started: messages are recorded from now on
  bool failed = false;    ///< a write failed
  bool handling = false;  ///< a recorded message is being handled
  bool ticking = false;   ///< a tick runs: messages come from the game's own calls
  int64_t tick = 0;       ///< the tick that messages arriving now precede
  int64_t lastFlush = 0;  ///< counter at the last flush
  int errorNumber = 0;    ///< errno of the first failed write
  size_t used = 0;        ///< bytes waiting in Buffer
};

RecorderState State;
char Buffer[RecorderBufferCapacity];

/// Writes the waiting lines to the file in one call.
void Flush() {
  if (!State.file || State.failed || State.used == 0) return;
  if (std::fwrite(Buffer, 1, State.used, State.file) != State.used) {
    State.failed = true;
    State.errorNumber = errno;
  }
  State.used = 0;
}

/// Adds whole lines (text ends with its line break) to the waiting ones.
void Write(const char* text, size_t length) {
  if (!State.file || State.failed) return;
  if (State.used + length > sizeof Buffer) Flush();
  if (length > sizeof Buffer) {
    State.failed = true;  // no line is this long; nothing of it reaches the file
    State.errorNumber = EINVAL;
    return;
  }
  std::memcpy(Buffer + State.used, text, length);
  State.used += length;
}

/// Flushes when a second of the performance counter has passed since the last flush.
void FlushWhenDue() {
  int64_t now = 0, frequency = 0;
  if (!PlatformQueryCounter(&now) || !PlatformQueryFrequency(&frequency)) {
    Flush();  // no clock to tell a second by: every time
    return;
  }
  // With a frequency of 1000000 and a last flush at 5000000, nothing happens before the counter
  // reaches 6000000.
  if (now - State.lastFlush < frequency) return;
  State.lastFlush = now;
  Flush();
}

/// Writes the first n bytes of line, as snprintf reported them.
void WriteFormatted(const char* line, int n, size_t capacity) {
  // snprintf returns a negative number on error and the full length when the text did not fit.
  // Such a line is dropped whole, since a cut one would lack its newline and run into the next.
  if (n > 0 && static_cast<size_t>(n) < capacity) Write(line, static_cast<size_t>(n));
}

}  // namespace

bool RecorderOpen(const char* path, std::string* error) {
  if (State.file) std::fclose(State.file);
  State = RecorderState{};
  State.file = std::fopen(path, "wb");
  if (!State.file) {
    *error = std::string("cannot create the recording ") + path + ": " + std::strerror(errno);
    return false;
  }
  std::setvbuf(State.file, nullptr, _IONBF, 0);
  State.path = path;
  return true;
}

bool Recording() { return State.file != nullptr; }

void RecorderStart(const CD3DContext& context) {
  if (!State.file) return;
  const char* intro =
      "# A game of Kulo01, recorded as it was played. Replay it with\n"
      "#   kulo01-sim --script FILE      (the exact trace, and frames with --frames DIR)\n"
      "#   kulo01 --replay FILE          (in the game's window)\n";
  Write(intro, std::strlen(intro));
  char line[128];
  // The field, so that a replay plays on the same one (and refuses another).
  const LoadedFile& field = ArchiveFile(FieldArchiveIndex);
  WriteFormatted(line,
                 std::snprintf(line, sizeof line, "field %s %016llx\n", CurrentField().name.c_str(),
                               static_cast<unsigned long long>(FieldHash(field.Data, field.Size))),
                 sizeof line);
  int32_t width = 0, height = 0;
  PlatformDesktopSize(&width, &height);
  WriteFormatted(line, std::snprintf(line, sizeof line, "desktop %d %d\n", width, height),
                 sizeof line);
  for (const DisplayMode& mode : context.Modes) {
    if (mode.Kind != WindowKindFullScreen) continue;
    WriteFormatted(line,
                   std::snprintf(line, sizeof line, "mode %d %d %d\n", mode.Width, mode.Height,
                                 mode.BitsPerPixel),
                   sizeof line);
  }
  if (context.Window) {
    WindowRect client = PlatformGetClientRect(context.Window);
    WriteFormatted(line,
                   std::snprintf(line, sizeof line, "client %d %d\n", client.right - client.left,
                                 client.bottom - client.top),
                   sizeof line);
  }
  PlatformQueryCounter(&State.lastFlush);
  Flush();
  State.started = true;
  State.tick = 0;
  State.ticking = false;
}

bool RecorderMessage(const Message& message) {
  if (!State.started || State.handling || State.ticking) return false;
  char line[96];
  const int32_t n = FormatScriptMessage(State.tick, message, line, sizeof line);
  if (n == 0) return false;
  Write(line, static_cast<size_t>(n));
  FlushWhenDue();
  State.handling = true;
  return true;
}

// If this were left out after a RecorderMessage that returned true, the flag would stay set and no
// further message would be recorded.
void RecorderHandled() { State.handling = false; }

void RecorderFieldSwitch(const char* name, uint64_t hash) {
  if (!State.started) return;
  char line[128];
  const int32_t n = FormatFieldSwitch(State.tick, name, hash, line, sizeof line);
  if (n > 0) Write(line, static_cast<size_t>(n));
}

void RecorderTick(int64_t tick) {
  State.tick = tick;
  State.ticking = true;
  if (State.file) FlushWhenDue();
}

void RecorderTickEnded(int64_t next) {
  State.tick = next;
  State.ticking = false;
}

bool RecorderFinish(int64_t endTick, std::string* error) {
  if (!State.file) return true;
  char line[48];
  WriteFormatted(line,
                 std::snprintf(line, sizeof line, "%lld end\n", static_cast<long long>(endTick)),
                 sizeof line);
  Flush();
  // Closing can still fail on buffered data, so its result counts as a write. Clearing the pointer
  // makes a second RecorderFinish succeed without doing anything.
  const bool closed = std::fclose(State.file) == 0;
  State.file = nullptr;
  if (State.failed || !closed) {
    const int number = State.failed ? State.errorNumber : errno;
    *error = "cannot write the recording " + State.path + ": " + std::strerror(number);
    return false;
  }
  return true;
}
