// The headless runner's input script: one window event a line, each for a tick.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform_window.h"

/// One scripted event.
struct ScriptEvent {
  int64_t tick;     ///< delivered before this tick's input latch
  Message message;  ///< the message the window procedure gets
  int32_t line;     ///< line of the script, from 1
};

/// Parses a whole script. False with "script line N: reason" in *error at the first bad
/// line; the events of the good lines before it are in *events.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

/// Reads and parses the script file at path. False with a one-line reason in *error.
bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);
