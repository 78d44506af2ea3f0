// The headless runner's input script.
#include "app/sim/sim_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/sim/sim_options.h"
#include "platform/failure.h"

namespace {

/// Mouse coordinates travel as 16-bit signed values, as a window system's do.
constexpr int64_t CoordinateMin = -32768;
constexpr int64_t CoordinateMax = 32767;

struct KeyName {
  const char* name;
  KeyCode key;
};
constexpr KeyName Keys[] = {
    {"UP", KeyCode::Up},       {"DOWN", KeyCode::Down},   {"LEFT", KeyCode::Left},
    {"RIGHT", KeyCode::Right}, {"SHIFT", KeyCode::Shift}, {"CONTROL", KeyCode::Control},
    {"F1", KeyCode::F1},       {"F2", KeyCode::F2},
};

struct ButtonName {
  const char* name;
  MessageKind kind;
};
constexpr ButtonName Buttons[] = {
    {"ldown", MessageKind::LButtonDown},
    {"lup", MessageKind::LButtonUp},
    {"rdown", MessageKind::RButtonDown},
    {"rup", MessageKind::RButtonUp},
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// Splits a line (its comment already cut off) into fields separated by white space.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

/// Parses the fields of one event line into event; false with the reason in *why.
bool ParseEvent(const std::vector<std::string>& f, ScriptEvent* event, std::string* why) {
  int64_t tick = 0;
  if (!ParseInteger(f[0].c_str(), 0, INT64_MAX, &tick)) {
    *why = "bad tick " + Quoted(f[0]);
    return false;
  }
  event->tick = tick;
  if (f.size() < 2) {
    *why = "tick " + Shown(f[0], QuotedChars) + " has no event";
    return false;
  }
  const std::string& name = f[1];
  Message& m = event->message;
  m = Message{};
  size_t used = 2;
  if (name == "move") {
    int64_t x = 0, y = 0;
    if (f.size() < 4) {
      *why = "'move' needs x and y";
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      int64_t* v = i == 0 ? &x : &y;
      if (!ParseInteger(f[2 + i].c_str(), CoordinateMin, CoordinateMax, v)) {
        *why = "bad coordinate " + Quoted(f[2 + i]) + " (a whole number from -32768 to 32767)";
        return false;
      }
    }
    m.kind = MessageKind::MouseMove;
    m.x = static_cast<int32_t>(x);
    m.y = static_cast<int32_t>(y);
    used = 4;
  } else if (name == "keydown" || name == "keyup") {
    if (f.size() < 3) {
      *why = Quoted(name) + " needs a key (UP DOWN LEFT RIGHT SHIFT CONTROL F1 F2)";
      return false;
    }
    const KeyName* found = nullptr;
    for (const KeyName& k : Keys)
      if (f[2] == k.name) found = &k;
    if (!found) {
      *why = "unknown key " + Quoted(f[2]) + " (UP DOWN LEFT RIGHT SHIFT CONTROL F1 F2)";
      return false;
    }
    m.kind = name == "keydown" ? MessageKind::KeyDown : MessageKind::KeyUp;
    m.key = found->key;
    used = 3;
  } else if (name == "command") {
    int64_t number = 0;
    if (f.size() < 3) {
      *why = "'command' needs a number";
      return false;
    }
    if (!ParseInteger(f[2].c_str(), 0, UINT32_MAX, &number)) {
      *why = "bad command number " + Quoted(f[2]);
      return false;
    }
    m.kind = MessageKind::Command;
    m.command = static_cast<uint32_t>(number);
    used = 3;
  } else {
    const ButtonName* found = nullptr;
    for (const ButtonName& b : Buttons)
      if (name == b.name) found = &b;
    if (!found) {
      *why = "unknown event " + Quoted(name);
      return false;
    }
    m.kind = found->kind;
  }
  if (f.size() > used) {
    *why = "unexpected " + Quoted(f[used]) + " after the event";
    return false;
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  int32_t lineNumber = 0;
  int64_t lastTick = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    ScriptEvent event = {};
    std::string why;
    if (!ParseEvent(fields, &event, &why)) {
      *error = "script line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    if (event.tick < lastTick) {
      *error = "script line " + std::to_string(lineNumber) + ": tick " +
               std::to_string(event.tick) + " comes after tick " + std::to_string(lastTick) +
               " (ticks must not decrease)";
      return false;
    }
    lastTick = event.tick;
    event.line = lineNumber;
    events->push_back(event);
  }
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
  const std::string shown = Shown(path, ShownPathChars);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot open the script " + shown + ": " + std::strerror(errno);
    return false;
  }
  // Line by line, so that an endless or huge input is refused at its first long line or once
  // the whole passes its cap, never read without limit.
  std::string text;
  std::string why;
  int32_t line = 1;
  size_t lineLength = 0;
  char buffer[4096];
  size_t got = 0;
  while (why.empty() && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (size_t i = 0; i < got && why.empty(); ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        ++line;
        lineLength = 0;
      } else if (c == 0) {
        why = "script line " + std::to_string(line) + ": contains a NUL byte";
      } else if (++lineLength > ScriptLineCapacity) {
        why = "script line " + std::to_string(line) + ": longer than " +
              std::to_string(ScriptLineCapacity) + " bytes";
      }
    }
    if (why.empty() && text.size() + got > ScriptSizeCapacity)
      why = "the script " + shown + " is larger than " + std::to_string(ScriptSizeCapacity >> 20) +
            " MiB";
    if (why.empty()) text.append(buffer, got);
  }
  const bool failed = why.empty() && std::ferror(file) != 0;
  std::fclose(file);
  if (!why.empty()) {
    *error = why;
    return false;
  }
  if (failed) {
    *error = "cannot read the script " + shown;
    return false;
  }
  return ParseScript(text, events, error);
}
