// The headless runner's input script.
#include "app/sim/sim_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/keys.h"
#include "app/sim/sim_options.h"
#include "platform/failure.h"

namespace {

/// Mouse coordinates travel as 16-bit signed values, as a window system's do.
constexpr int64_t CoordinateMin = -32768;
constexpr int64_t CoordinateMax = 32767;
/// Sizes (desktop, client, display modes) travel as 16-bit unsigned values.
constexpr int64_t SizeMax = 65535;

/// The names of the keys, as the error lines list them: "(UP DOWN ...)".
std::string KeyList() {
  std::string list = "(";
  // The list longer than its opening bracket means a name is already in it, so a space goes
  // between names but not before the first.
  for (const GameKey& k : GameKeys) list += std::string(list.size() > 1 ? " " : "") + k.name;
  return list + ")";
}

struct ButtonName {
  const char* name;
  MessageKind kind;
};
// Used in both directions: ParseEvent looks a button up by name, FormatScriptMessage by kind. An
// entry added here is therefore both read and written.
constexpr ButtonName Buttons[] = {
    {"ldown", MessageKind::LButtonDown},
    {"lup", MessageKind::LButtonUp},
    {"rdown", MessageKind::RButtonDown},
    {"rup", MessageKind::RButtonUp},
};

/// Header lines: their names and the values they take.
struct HeaderName {
  const char* name;
  ScriptKind kind;
  size_t values;  ///< width and height, and the bits per pixel of a mode
};
// "field" has no entry because it takes a name and a hash instead of sizes; ParseLine sends it to
// ParseFieldLine before it searches this table.
constexpr HeaderName Headers[] = {
    {"desktop", ScriptKind::Desktop, 2},
    {"mode", ScriptKind::Mode, 3},
    {"client", ScriptKind::Client, 2},
};

// '\r' counts as white space so that a line ending in "\r\n" leaves no stray character on its last
// field. '\n' never gets here, as ParseScript cuts the lines at it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// Splits a line (its comment already cut off) into fields separated by white space.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // White space at the end of a line leaves i == start, and no empty field is added. A blank or
    // comment-only line thus gives an empty vector, which ParseScript skips.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

/// A width or height field; false with the reason in *why.
bool ParseSize(const std::string& field, int32_t* out, std::string* why) {
  int64_t v = 0;
  if (!ParseInteger(field.c_str(), 1, SizeMax, &v)) {
    *why = "bad size " + Quoted(field) + " (a whole number from 1 to 65535)";
    return false;
  }
  *out = static_cast<int32_t>(v);
  return true;
}

/// Parses a header line (its name found in Headers) into event; false with the reason.
bool ParseHeader(const std::vector<std::string>& f, const HeaderName& header, ScriptEvent* event,
                 std::string* why) {
  event->tick = 0;
  event->kind = header.kind;
  // f[0] is the header's name, so a mode line needs 1 + 3 = 4 fields. The count is checked before
  // f[1] to f[3] are read.
  if (f.size() < 1 + header.values) {
    *why = "'" + f[0] + "' needs a width and a height" + (header.values == 3 ? " and a depth" : "");
    return false;
  }
  if (!ParseSize(f[1], &event->width, why) || !ParseSize(f[2], &event->height, why)) return false;
  if (header.values == 3) {
    int64_t bits = 0;
    // The range and the multiple of 8 together leave exactly 8, 16, 24 and 32; a depth of 15 is
    // refused.
    if (!ParseInteger(f[3].c_str(), 8, 32, &bits) || bits % 8 != 0) {
      *why = "bad depth " + Quoted(f[3]) + " (8, 16, 24 or 32 bits per pixel)";
      return false;
    }
    event->bits = static_cast<int32_t>(bits);
  }
  if (f.size() > 1 + header.values) {
    *why = "unexpected " + Quoted(f[1 + header.values]) + " after the " + f[0];
    return false;
  }
  return true;
}

bool ParseFieldLine(const std::vector<std::string>& f, size_t first, ScriptEvent* event,
                    std::string* why);

/// Parses the fields of one event line into event; false with the reason in *why.
bool ParseEvent(const std::vector<std::string>& f, ScriptEvent* event, std::string* why) {
  int64_t tick = 0;
  // Accepts the whole int64_t range first, so that a well-formed tick beyond ScriptTickLast gets
  // its own reason below. A misspelt header name also ends up here and is reported as a bad tick.
  if (!ParseInteger(f[0].c_str(), 0, INT64_MAX, &tick)) {
    *why = "bad tick " + Quoted(f[0]);
    return false;
  }
  if (tick > ScriptTickLast) {
    *why = "tick " + Quoted(f[0]) + " is past the last tick a run reaches (" +
           std::to_string(ScriptTickLast) + ")";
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
  // Counts the fields consumed: the tick and the event's name, then whatever operands a branch
  // takes. The check at the end uses it: "5 move 10 20 30" has five fields with four used, so
  // f[4], the "30", is reported.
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
      *why = Quoted(name) + " needs a key " + KeyList();
      return false;
    }
    const GameKey* found = FindGameKeyNamed(f[2].c_str());
    if (!found) {
      *why = "unknown key " + Quoted(f[2]) + " " + KeyList();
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
    // The upper bound makes the cast to uint32_t below lossless.
    if (!ParseInteger(f[2].c_str(), 0, UINT32_MAX, &number)) {
      *why = "bad command number " + Quoted(f[2]);
      return false;
    }
    m.kind = MessageKind::Command;
    m.command = static_cast<uint32_t>(number);
    used = 3;
  } else if (name == "size") {
    if (f.size() < 4) {
      *why = "'size' needs a width and a height";
      return false;
    }
    if (!ParseSize(f[2], &m.width, why) || !ParseSize(f[3], &m.height, why)) return false;
    m.kind = MessageKind::Size;
    // A script has no word for the kind of a size change, so each size event is a restored one.
    // FormatScriptMessage leaves minimized ones out for its part.
    m.sizeKind = SizeRestored;
    used = 4;
  } else if (name == "field") {
    if (!ParseFieldLine(f, 1, event, why)) return false;
    // Must come after ParseFieldLine, which sets the kind to Field. Left at that, TakeInOrder
    // would take the event for a header line and refuse it once an event has been seen.
    event->kind = ScriptKind::FieldSwitch;
    used = 4;
  } else if (name == "close") {
    m.kind = MessageKind::Close;
  } else if (name == "end") {
    event->kind = ScriptKind::End;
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

/// "field NAME HASH" from f[first] on (the header's line, or a switch event after its tick): a
/// name of at most ScriptFieldNameCapacity bytes and 16 hex digits.
bool ParseFieldLine(const std::vector<std::string>& f, size_t first, ScriptEvent* event,
                    std::string* why) {
  // An exact count, so trailing fields are refused here too: three fields for the header's line
  // (first = 0), four for a switch event (first = 1).
  if (f.size() != first + 3) {
    *why = "'field' needs a name and a hash";
    return false;
  }
  const std::string& name = f[first + 1];
  const std::string& digits = f[first + 2];
  if (name.size() > ScriptFieldNameCapacity) {
    *why = "the field name " + Quoted(name) + " is longer than " +
           std::to_string(ScriptFieldNameCapacity) + " bytes";
    return false;
  }
  uint64_t hash = 0;
  // Sixteen digits of 4 bits fill the 64-bit hash exactly. Only lower-case letters are taken,
  // which is how FormatFieldSwitch writes them. A bad digit counts as 0 and the loop goes on, but
  // the hash is then thrown away. For example, a text ending in "1f" after zeros gives 1, then 1
  // << 4 | 15 = 31.
  bool hex = digits.size() == 16;
  for (char c : digits) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) hex = false;
    hash = hash << 4 | static_cast<uint64_t>(d < 0 ? 0 : d);
  }
  if (!hex) {
    *why = "bad field hash " + Quoted(digits) + " (16 hexadecimal digits)";
    return false;
  }
  event->kind = ScriptKind::Field;
  event->fieldHash = hash;
  // The length check above bounds this copy; fieldName has to hold ScriptFieldNameCapacity bytes
  // plus the terminator.
  std::memcpy(event->fieldName, name.data(), name.size());
  event->fieldName[name.size()] = 0;
  return true;
}

/// Parses one line's fields, a header line or an event; false with the reason in *why.
bool ParseLine(const std::vector<std::string>& fields, ScriptEvent* event, std::string* why) {
  // Only a line that starts with "field" is the header's; a switch event starts with its tick and
  // goes through ParseEvent.
  if (fields[0] == "field") return ParseFieldLine(fields, 0, event, why);
  for (const HeaderName& header : Headers)
    if (fields[0] == header.name) return ParseHeader(fields, header, event, why);
  return ParseEvent(fields, event, why);
}

/// What the lines so far allow of the next: header lines first (one desktop and one client
/// line, at most ScriptModeCapacity modes), then events in non-decreasing tick order, an end
/// line last.
struct ScriptOrder {
  int64_t lastTick = 0;
  int32_t tickEvents = 0;  ///< events so far on lastTick
  // Zero can stand for "none" because ParseScript numbers its lines from 1.
  int32_t endLine = 0;     ///< the end line, 0 before it
  bool eventSeen = false;
  bool desktopSeen = false;
  bool clientSeen = false;
  bool fieldSeen = false;
  int32_t modes = 0;
};

/// Checks a parsed line against the lines before it and counts it in; false with the reason.
bool TakeInOrder(const ScriptEvent& event, int32_t line, ScriptOrder* order, std::string* why) {
  // Tested before anything else, so even a header line after the end is refused for this reason.
  if (order->endLine != 0) {
    *why = "nothing may follow the end line (line " + std::to_string(order->endLine) + ")";
    return false;
  }
  const bool header = event.kind == ScriptKind::Desktop || event.kind == ScriptKind::Mode ||
                      event.kind == ScriptKind::Client || event.kind == ScriptKind::Field;
  if (header) {
    const char* name = event.kind == ScriptKind::Desktop  ? "desktop"
                       : event.kind == ScriptKind::Mode   ? "mode"
                       : event.kind == ScriptKind::Client ? "client"
                                                          : "field";
    // Null for a mode line, which may repeat; the tests below then use the count of modes instead
    // of a seen flag.
    bool* seen = event.kind == ScriptKind::Desktop  ? &order->desktopSeen
                 : event.kind == ScriptKind::Client ? &order->clientSeen
                 : event.kind == ScriptKind::Field  ? &order->fieldSeen
                                                    : nullptr;
    if (order->eventSeen) {
      *why = std::string("'") + name + "' belongs to the header, before the first event";
    } else if (seen && *seen) {
      *why = std::string("a second '") + name + "' line";
    } else if (!seen && order->modes == ScriptModeCapacity) {
      *why = "more than " + std::to_string(ScriptModeCapacity) + " display modes";
    } else {
      if (seen) *seen = true;
      if (!seen) ++order->modes;
      return true;
    }
    return false;
  }
  if (event.tick < order->lastTick) {
    *why = "tick " + std::to_string(event.tick) + " comes after tick " +
           std::to_string(order->lastTick) + " (ticks must not decrease)";
    return false;
  }
  // Ticks 0, 0, 3, 3, 3 give counts 1, 2, 1, 2, 3. A first event on tick 0 matches the initial
  // lastTick and counts up from 0, so it gets 1 like any other first event.
  order->tickEvents = event.tick == order->lastTick ? order->tickEvents + 1 : 1;
  if (order->tickEvents > ScriptTickEventCapacity) {
    *why = "more than " + std::to_string(ScriptTickEventCapacity) + " events on tick " +
           std::to_string(event.tick);
    return false;
  }
  order->lastTick = event.tick;
  order->eventSeen = true;
  if (event.kind == ScriptKind::End) order->endLine = line;
  return true;
}

}  // namespace

// Appends to *events without clearing it. On failure the events of the lines before the bad one
// stay in it, so the caller must go by the result.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error,
                 std::string* warning) {
  int32_t lineNumber = 0;
  ScriptOrder order;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // False only for a last line without a newline. For that line pos moves past the end of the
    // text and the loop stops.
    const bool whole = end != std::string::npos;
    if (!whole) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    // A fresh event for each line, since the parsers set only the members their line needs. A
    // header's field line, for one, relies on the tick being 0 already.
    ScriptEvent event = {};
    std::string why;
    // TakeInOrder runs only on a line that parsed, so a bad line is never counted into the order.
    if (!ParseLine(fields, &event, &why) || !TakeInOrder(event, lineNumber, &order, &why)) {
      // Both conditions are needed. A desktop line marks a recording, as in
      // EndRecordingAtItsLastEvent. A last line "120 keyd" without a newline then gives a warning
      // and success, but is an error in a script with no desktop line.
      if (!whole && order.desktopSeen) {
        // The last line of a recording that was cut off as it was written: the game ran to the
        // last whole event.
        if (warning)
          *warning = "script line " + std::to_string(lineNumber) +
                     " is cut off; the run goes to the last whole event";
        break;
      }
      *error = "script line " + std::to_string(lineNumber) + ": " + why;
      return false;
    }
    event.line = lineNumber;
    events->push_back(event);
  }
  return true;
}

void EndRecordingAtItsLastEvent(std::vector<ScriptEvent>* events) {
  bool recording = false;
  int64_t last = -1;
  for (const ScriptEvent& e : *events) {
    if (e.kind == ScriptKind::End) return;
    if (e.kind == ScriptKind::Desktop) recording = true;
    if (e.kind == ScriptKind::Message || e.kind == ScriptKind::FieldSwitch) last = e.tick;
  }
  if (!recording) return;
  ScriptEvent end = {};
  // SimRunTick does not run the tick on which it meets an end. With the last event on tick 120 the
  // end goes on 121, so tick 120 still runs in full. A recording without events ends on tick 0.
  end.tick = last + 1;
  end.kind = ScriptKind::End;
  events->push_back(end);
}

// TakeInOrder allows one such line, so the first found is the only one. The pointer goes into the
// vector and is lost once the vector grows, as it may in EndRecordingAtItsLastEvent.
const ScriptEvent* ScriptField(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& e : events)
    if (e.kind == ScriptKind::Field) return &e;
  return nullptr;
}

int32_t FormatFieldSwitch(int64_t tick, const char* name, uint64_t hash, char* out,
                          int32_t capacity) {
  const int n =
      std::snprintf(out, static_cast<size_t>(capacity), "%lld field %s %016llx\n",
                    static_cast<long long>(tick), name, static_cast<unsigned long long>(hash));
  // snprintf returns the length the whole line needs, without the terminator. A result equal to
  // capacity is already cut short, so it gives 0 as well.
  return n > 0 && n < capacity ? n : 0;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error,
                std::string* warning) {
  const std::string shown = Shown(path, ShownPathChars);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot open the script " + shown + ": " + std::strerror(errno);
    return false;
  }
  // Line by line, so that an endless or huge input is refused at its first long line or once
  // the whole passes its cap, never read without limit.
  std::string text;
  // Doubles as the stop flag: the first reason found ends both loops below.
  std::string why;
  int32_t line = 1;
  // Kept across reads, so a line that spans two buffers is measured whole. Comments and '\r' count
  // towards it, '\n' does not.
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
        // The field parsers pass c_str() on, which would end at a NUL and hide whatever follows it
        // in the field.
        why = "script line " + std::to_string(line) + ": contains a NUL byte";
      } else if (++lineLength > ScriptLineCapacity) {
        why = "script line " + std::to_string(line) + ": longer than " +
              std::to_string(ScriptLineCapacity) + " bytes";
      }
    }
    // Tested before the append, so text never grows beyond the cap; a script of exactly
    // ScriptSizeCapacity bytes still passes.
    if (why.empty() && text.size() + got > ScriptSizeCapacity)
      why = "the script " + shown + " is larger than " + std::to_string(ScriptSizeCapacity >> 20) +
            " MiB";
    if (why.empty()) text.append(buffer, got);
  }
  // Has to be read before fclose, after which the stream may no longer be used.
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
  return ParseScript(text, events, error, warning);
}

int32_t FormatScriptMessage(int64_t tick, const Message& m, char* out, int32_t capacity) {
  const long long t = static_cast<long long>(tick);
  // A capacity of zero or less becomes 0, where a plain cast would turn a negative one into a huge
  // size. snprintf then writes nothing and the function returns 0.
  const size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
  int n = 0;
  switch (m.kind) {
    case MessageKind::MouseMove: {
      // Keeps the line within what ParseEvent accepts: an x of 40000 is written as 32767.
      auto clamp = [](int32_t v) {
        return static_cast<int>(v < CoordinateMin   ? CoordinateMin
                                : v > CoordinateMax ? CoordinateMax
                                                    : v);
      };
      n = std::snprintf(out, room, "%lld move %d %d\n", t, clamp(m.x), clamp(m.y));
      break;
    }
    case MessageKind::KeyDown:
    case MessageKind::KeyUp: {
      const GameKey* key = FindGameKey(m.key);
      // A key without a name in the script language has no line, so nothing is written.
      if (!key) return 0;
      n = std::snprintf(out, room, "%lld %s %s\n", t,
                        m.kind == MessageKind::KeyDown ? "keydown" : "keyup", key->name);
      break;
    }
    case MessageKind::Command:
      n = std::snprintf(out, room, "%lld command %u\n", t, m.command);
      break;
    case MessageKind::Size:
      // Leaves out sizes that ParseSize would refuse on reading, such as a width of 0, as well as
      // minimizing.
      if (m.sizeKind == SizeMinimized || m.width < 1 || m.height < 1 || m.width > SizeMax ||
          m.height > SizeMax)
        return 0;
      n = std::snprintf(out, room, "%lld size %d %d\n", t, m.width, m.height);
      break;
    case MessageKind::Close:
      n = std::snprintf(out, room, "%lld close\n", t);
      break;
    default: {
      const char* button = nullptr;
      for (const ButtonName& b : Buttons)
        if (b.kind == m.kind) button = b.name;
      // Message kinds that are neither handled above nor in Buttons, Quit among them, have no
      // script form and give 0.
      if (!button) return 0;
      n = std::snprintf(out, room, "%lld %s\n", t, button);
      break;
    }
  }
  return n > 0 && static_cast<size_t>(n) < room ? n : 0;
}
