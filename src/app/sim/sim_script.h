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

/// What a script line says.
enum class ScriptKind : uint8_t {
  Message,  ///< an event: a window message for its tick
  End,      ///< the recorded game ended before this tick; nothing follows
  Desktop,  ///< header: the desktop size (width, height)
  Mode,     ///< header: one display mode the display lists (width, height, bits), in order
  Client,   ///< header: the window's client size right after start-up (width, height)
  Field,    ///< header: the field played on (its name and the hash of its archive)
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
  uint64_t fieldHash = 0;                            ///< the field line's hash
  char fieldName[ScriptFieldNameCapacity + 1] = {};  ///< the field line's name
};

/// The field line of a script's header, if it has one (none otherwise).
const ScriptEvent* ScriptField(const std::vector<ScriptEvent>& events);

/// Most display modes a script lists.
inline constexpr int32_t ScriptModeCapacity = 64;

/// The script line of a message for tick (with its newline) into out, at most capacity bytes
/// with the terminating zero: mouse moves (coordinates limited to 16 bits), buttons, the keys
/// the game knows, commands, a client size change that is not a minimise, and a close. Its
/// length; 0 for a message that has no line (none that changes what the game simulates).
int32_t FormatScriptMessage(int64_t tick, const Message& message, char* out, int32_t capacity);

/// Parses a whole script. False with "script line N: reason" in *error at the first bad
/// line; the events of the good lines before it are in *events.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

/// Reads and parses the script file at path, line by line within ScriptLineCapacity and
/// ScriptSizeCapacity. False with a one-line reason in *error.
bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);
