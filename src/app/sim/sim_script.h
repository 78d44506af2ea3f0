// The headless runner's input script: one window event a line, each for a tick.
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

/// One scripted event.
struct ScriptEvent {
  int64_t tick;     ///< delivered before this tick's input latch
  Message message;  ///< the message the window procedure gets
  int32_t line;     ///< line of the script, from 1
};

/// Parses a whole script. False with "script line N: reason" in *error at the first bad
/// line; the events of the good lines before it are in *events.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

/// Reads and parses the script file at path, line by line within ScriptLineCapacity and
/// ScriptSizeCapacity. False with a one-line reason in *error.
bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);
