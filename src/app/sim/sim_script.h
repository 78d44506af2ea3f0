// The headless runner's input script: one window event a line, each for a tick, after header
// lines that describe the machine a recorded game was played on. The game's recordings are
// scripts too (FormatScriptMessage writes their lines).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_window.h"

/// Longest script line, in bytes without its line break.
inline constexpr size_t ScriptLineCapacity = 4096;
/// Largest script, in bytes.
inline constexpr size_t ScriptSizeCapacity = size_t{16} << 20;
/// The last tick a script line may name: a run counts its ticks in 32 bits, and the end line
/// of a game that ended here still has a tick to stand before.
inline constexpr int64_t ScriptTickLast = INT32_MAX - 1;
/// Most events on one tick. A tick of a recorded game gets the input of at most the time its
/// game waited between two ticks (10 seconds of a mouse at 1000 reports a second); more are
/// refused, so that a replay never spends long between two ticks.
inline constexpr int32_t ScriptTickEventCapacity = 10000;

/// What a script line says.
enum class ScriptKind : uint8_t {
  Message,      ///< an event: a window message for its tick
  End,          ///< the recorded game ended before this tick; nothing follows
  Desktop,      ///< header: the desktop size (width, height)
  Mode,         ///< header: one display mode the display lists (width, height, bits), in order
  Client,       ///< header: the window's client size right after start-up (width, height)
  Field,        ///< header: the field played on (its name and the hash of its archive)
  FieldSwitch,  ///< an event: the game switched to the field named (its name and hash)
};

/// Longest field name a field line holds.
inline constexpr size_t ScriptFieldNameCapacity = 48;

/// One line of a script that says something (header lines have tick 0).
struct ScriptEvent {
  int64_t tick;                                      ///< delivered before this tick's input latch
  Message message;                                   ///< the message the window procedure gets
  int32_t line;                                      ///< line of the script, from 1
  ScriptKind kind = ScriptKind::Message;             ///< what the line says
  int32_t width = 0, height = 0, bits = 0;           ///< header lines' values
  uint64_t fieldHash = 0;                            ///< a field or field-switch line's hash
  char fieldName[ScriptFieldNameCapacity + 1] = {};  ///< a field or field-switch line's name
};

/// The field line of a script's header, if it has one (none otherwise).
const ScriptEvent* ScriptField(const std::vector<ScriptEvent>& events);

/// Writes the event line of a switch to the field name (with the hash of its archive) on tick
/// into out, at most capacity bytes with the terminating zero; its length, 0 when it does not
/// fit.
int32_t FormatFieldSwitch(int64_t tick, const char* name, uint64_t hash, char* out,
                          int32_t capacity);

/// Most display modes a script lists.
inline constexpr int32_t ScriptModeCapacity = 64;

/// The script line of a message for tick (with its newline) into out, at most capacity bytes
/// with the terminating zero: mouse moves (coordinates limited to 16 bits), buttons, the keys
/// the game knows, commands, a client size change that is not a minimise, and a close. Its
/// length; 0 for a message that has no line (none that changes what the game simulates).
int32_t FormatScriptMessage(int64_t tick, const Message& message, char* out, int32_t capacity);

/// Parses a whole script. False with "script line N: reason" in *error at the first bad
/// line; the events of the good lines before it are in *events. A bad last line without its
/// line break (a recording cut off as it was written) is left out, with a one-line note in
/// *warning (when given).
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error,
                 std::string* warning = nullptr);

/// A recording (a script with a desktop line, as every recording starts) without its end line,
/// as a game that was killed leaves it, gets one after the tick of its last event (at tick 0
/// when it has none). Other scripts stay as they are.
void EndRecordingAtItsLastEvent(std::vector<ScriptEvent>* events);

/// Reads and parses the script file at path, line by line within ScriptLineCapacity and
/// ScriptSizeCapacity. False with a one-line reason in *error; *warning as ParseScript.
bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error,
                std::string* warning = nullptr);
