// The headless runner's command line.
#include "app/sim/sim_options.h"

#include <cstring>
#include <vector>

#include "app/keys.h"
#include "platform/failure.h"

// The buffer grows with maxChars: 2048 characters get 8200 bytes. The return copies the text up to
// its terminating zero into a string of its own before the buffer goes away.
std::string Shown(const std::string& text, size_t maxChars) {
  std::vector<char> out(4 * maxChars + 8);
  EscapeText(text.data(), text.size(), maxChars, out.data(), out.size());
  return out.data();
}

// The quote marks are added after the shortening, so they stand around the token even when it was
// cut to QuotedChars.
std::string Quoted(const std::string& token) {
  std::string quoted(1, '\'');
  quoted += Shown(token, QuotedChars);
  quoted += '\'';
  return quoted;
}

// The whole text must be decimal digits with at most one leading minus: a plus sign, a space or a
// trailing letter makes it fail. Both limits are allowed values, and *out is written only on
// success, so a caller's default survives a bad number.
bool ParseInteger(const char* text, int64_t min, int64_t max, int64_t* out) {
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  // This refuses the empty text and a lone "-", which would otherwise pass through the loop below
  // as 0.
  if (*p == 0) return false;
  // Accumulate as a negative number so that INT64_MIN fits.
  int64_t value = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    const int digit = *p - '0';
    // The test runs before the multiplication, because signed overflow is undefined in C++. At
    // value -922337203685477580 a further digit 8 passes and gives exactly INT64_MIN; for a 9 the
    // bound becomes -922337203685477579, the value lies below it and the text is refused.
    if (value < (INT64_MIN + digit) / 10) return false;
    value = value * 10 - digit;
  }
  // The sum was built below zero, so a text without a minus is turned round here. INT64_MIN has no
  // positive counterpart: 9223372036854775808 is refused, while the same digits behind a minus are
  // accepted.
  if (!negative) {
    if (value == INT64_MIN) return false;
    value = -value;
  }
  if (value < min || value > max) return false;
  *out = value;
  return true;
}

namespace {

/// The value after option argv[*i]; false with a reason when there is none.
bool TakeValue(int argc, char** argv, int* i, const char* what, const char** value,
               std::string* error) {
  // An empty argument counts as a missing one, so --trace "" is an error. The next argument is
  // taken whatever it looks like: in "--trace --help" the file is named --help. On failure *i
  // stays where it was.
  if (*i + 1 >= argc || argv[*i + 1][0] == 0) {
    *error = std::string(argv[*i]) + " needs " + what;
    return false;
  }
  *value = argv[++*i];
  return true;
}

/// The number after argv[*i], the value (or the last value so far) of option.
bool TakeNumber(int argc, char** argv, int* i, const char* option, const char* what, int64_t min,
                int64_t max, int64_t* out, std::string* error) {
  // The option's name is passed separately because argv[*i] is not always the option: for the
  // second number of a pair it is the first number. So "--size 640" reports that --size needs a
  // width and a height, not that 640 does.
  const char* value = nullptr;
  if (*i + 1 >= argc || argv[*i + 1][0] == 0) {
    *error = std::string(option) + " needs " + what;
    return false;
  }
  // The index moves on before the number is checked. After a success it rests on the value just
  // used, which is what lets two calls in a row read a pair.
  value = argv[++*i];
  if (!ParseInteger(value, min, max, out)) {
    *error = std::string(option) + ": " + Quoted(value) + " is not " + what + " (" +
             std::to_string(min) + " to " + std::to_string(max) + ")";
    return false;
  }
  return true;
}

}  // namespace

// Each branch moves i past the values it uses, so the loop's own ++i lands on the next option. An
// option given twice keeps its last value. An error returns at once and leaves *out partly filled,
// so the caller must not use it then; main ends with status 2.
bool ParseSimOptions(int argc, char** argv, SimOptions* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    // Parsing goes on after --help, so a bad option behind it is still an error. When both help
    // and version are asked for, main prints the help.
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      out->help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      out->version = true;
    } else if (std::strcmp(arg, "--data") == 0) {
      if (!TakeValue(argc, argv, &i, "a folder", &value, error)) return false;
      // Folders and files are only stored here. Whether they exist is found out in main, when they
      // are searched for or opened.
      out->dataDir = value;
    } else if (std::strcmp(arg, "--field") == 0) {
      if (!TakeValue(argc, argv, &i, "a field name or file", &value, error)) return false;
      out->field = value;
    } else if (std::strcmp(arg, "--ticks") == 0) {
      int64_t n = 0;
      if (!TakeNumber(argc, argv, &i, arg, "a number of ticks", 0, INT32_MAX, &n, error))
        return false;
      out->ticks = n;
      // The flag tells a number that was asked for from the default. Without it main runs a
      // recording to its end line; with it the given count wins, even when it equals the default.
      out->ticksGiven = true;
    } else if (std::strcmp(arg, "--script") == 0) {
      if (!TakeValue(argc, argv, &i, "a file", &value, error)) return false;
      out->scriptPath = value;
    } else if (std::strcmp(arg, "--trace") == 0) {
      if (!TakeValue(argc, argv, &i, "a file", &value, error)) return false;
      out->tracePath = value;
    } else if (std::strcmp(arg, "--figures") == 0) {
      if (!TakeValue(argc, argv, &i, "a file", &value, error)) return false;
      out->figuresPath = value;
    } else if (std::strcmp(arg, "--desktop") == 0) {
      int64_t w = 0, h = 0;
      // The || reads the width first and the height only when the width was good, each call moving
      // i by one. The limit of 65535 makes the casts to 32 bits below lossless.
      if (!TakeNumber(argc, argv, &i, arg, "a width and a height", 1, 65535, &w, error) ||
          !TakeNumber(argc, argv, &i, arg, "a width and a height", 1, 65535, &h, error))
        return false;
      out->desktopWidth = static_cast<int32_t>(w);
      out->desktopHeight = static_cast<int32_t>(h);
      // Marks the size as the user's own, since a script's desktop line can give one too and the
      // option has to win over it.
      out->desktopGiven = true;
    } else if (std::strcmp(arg, "--frames") == 0) {
      if (!TakeValue(argc, argv, &i, "a folder", &value, error)) return false;
      out->framesDir = value;
    } else if (std::strcmp(arg, "--every") == 0) {
      // The smallest value is 1 because main computes tick % every, and a zero there would divide
      // by zero. The number goes straight into the options, which TakeNumber leaves unchanged on a
      // bad value.
      if (!TakeNumber(argc, argv, &i, arg, "a number of ticks", 1, INT32_MAX, &out->every, error))
        return false;
    } else if (std::strcmp(arg, "--size") == 0) {
      int64_t w = 0, h = 0;
      if (!TakeNumber(argc, argv, &i, arg, "a width and a height", 1, 4096, &w, error) ||
          !TakeNumber(argc, argv, &i, arg, "a width and a height", 1, 4096, &h, error))
        return false;
      out->clientWidth = static_cast<int32_t>(w);
      out->clientHeight = static_cast<int32_t>(h);
    } else {
      *error = "unknown option " + Quoted(arg) + " (try --help)";
      return false;
    }
  }
  // This waits until all arguments are read, so --every may stand before --frames. "--every 1"
  // without --frames passes, as it cannot be told from the default.
  if (out->every != 1 && out->framesDir.empty()) {
    *error = "--every needs --frames";
    return false;
  }
  return true;
}

namespace {

/// The key names of the usage, folded within 80 columns under the line that introduces them.
std::string KeyUsage() {
  // 29 spaces and "KEY:" make 33 columns, the same as the indent of the lines that follow, so the
  // names line up under each other.
  std::string text, line = std::string(29, ' ') + "KEY:";
  for (const GameKey& k : GameKeys) {
    // The 1 is the space put before the name. A line of 75 characters still takes a name of three
    // letters, which makes 79, but one of four starts a new line.
    if (line.size() + 1 + std::strlen(k.name) > 79) {
      text += line + "\n";
      line = std::string(33, ' ');
    }
    line += std::string(" ") + k.name;
  }
  // The loop writes a line out only when the next name does not fit, so the last one is still
  // pending and is added here.
  return text + line + "\n";
}

// The options, ranges and defaults in this text are written by hand, so a change to a limit in
// ParseSimOptions has to be made here as well. The key names are the exception: KeyUsage takes
// them from GameKeys, so a new key appears by itself.
std::string UsageText() {
  return "Usage: kulo01-sim [--data DIR] [--field NAME|FILE] [--ticks N] [--script FILE]\n"
         "                  [--trace FILE] [--desktop W H] [--size W H]\n"
         "                  [--frames DIR [--every K]] [--figures FILE]\n"
         "\n"
         "Runs the game's own start-up and tick code without a window, a clock or sound\n"
         "output, one tick at a time, and writes the state after every tick as one JSON\n"
         "object a line.\n"
         "\n"
         "  --data DIR      the folder holding ball.bin, fld.bin, common.bin and\n"
         "                  ascii8.tximlz, of any name (default: the folder KULO01_DATA\n"
         "                  names, else the first of data/ in the current folder, data/\n"
         "                  beside the program and the installed share/kulo01 folder)\n"
         "  --field NAME|FILE  the field to play on: a shipped field (octagon, the\n"
         "                  default, halfpipe, pillars, terraces), a compiled field\n"
         "                  archive, or a glTF scene (.glb, .gltf) compiled on the spot\n"
         "                  (see docs/fields.md); a script's field line names its own,\n"
         "                  which this must match\n"
         "  --ticks N       ticks to run (default 600, or to the script's end line); the\n"
         "                  run stops early when the game ends\n"
         "  --script FILE   input events (below); without one the run gets no input at\n"
         "                  all\n"
         "  --trace FILE    where the JSON lines go (default: standard output)\n"
         "  --desktop W H   the desktop size (default 1920 1080, or the script's); the\n"
         "                  window's size follows from it as the game computes it\n"
         "  --size W H      the window's client area from start-up (default: the\n"
         "                  script's, or as the game computes it), 1 to 4096 pixels a\n"
         "                  side\n"
         "  --frames DIR    after every K-th tick (ticks 0, K, 2K, ...) draw the frame\n"
         "                  the game would draw then, on the real 3D device off screen,\n"
         "                  into DIR/frame-NNNNNN.png (NNNNNN the tick). The frame is the\n"
         "                  back buffer: the client area, or the display mode after a\n"
         "                  full-screen pick.\n"
         "  --every K       (with --frames) K, default 1\n"
         "  --figures FILE  after the run, one JSON line of figures: resident memory\n"
         "                  after start-up and after the last tick, the most balls,\n"
         "                  particles and voices in use at once, with their capacities\n"
         "  -h, --help, --version\n"
         "\n"
         "The trace is the same with and without --frames. Time: every tick runs on time,\n"
         "one tick period after the one before, and the clock stands still while a tick\n"
         "or a frame runs; so the frame rate shown is what a game drawing every K-th tick\n"
         "shows (60/K frames a second after the first second), the profiler's bars have\n"
         "no length (its scale line shows), and two runs give the same pictures.\n"
         "\n"
         "Script: one line each, '#' starts a comment, fields separated by white space.\n"
         "Header lines come first (a recording made by kulo01 --record has them; all are\n"
         "optional):\n"
         "\n"
         "  desktop <w> <h>            the desktop size (--desktop wins)\n"
         "  mode <w> <h> <bits>        a display mode the display lists, in order (bits\n"
         "                             8, 16, 24 or 32); with any, they replace the nine\n"
         "                             headless ones\n"
         "  client <w> <h>             the window's client area after start-up (--size\n"
         "                             wins)\n"
         "  field <name> <hash>        the field played on and its archive's hash\n"
         "                             (refused when it is missing or differs)\n"
         "\n"
         "then events, ticks (numbered from 0) in non-decreasing order. The events of\n"
         "tick t reach the window procedure in file order before tick t runs.\n"
         "\n"
         "  <tick> move <x> <y>        mouse move to client pixel (x, y), -32768 to 32767\n"
         "  <tick> ldown | lup | rdown | rup\n"
         "  <tick> keydown <KEY> | keyup <KEY>\n" +
         KeyUsage() +
         "  <tick> command <number>    a window command (40001 ... 40007 or any other)\n"
         "  <tick> size <w> <h>        the client area becomes w x h (the window\n"
         "                             procedure gets the size change even when it is\n"
         "                             that size already)\n"
         "  <tick> field <name> <hash> the game switched to this field (as the header's\n"
         "                             field line); in a recording only these switch it,\n"
         "                             not the picks of its Field list\n"
         "  <tick> close               the window is asked to close\n"
         "  <tick> end                 the recorded game ended before this tick: the run\n"
         "                             stops here; nothing may follow\n"
         "\n"
         "A recording (a script with a desktop line) that lacks its end line, as a game\n"
         "that was killed leaves it, ends after the tick of its last event (unless\n"
         "--ticks is given); a last line cut off as it was written is left out, with a\n"
         "warning.\n"
         "\n"
         "Trace line after each tick:\n"
         "  {\"tick\":T,\"state\":S,\"eye\":[x,y,z],\"launcher\":[x,y,z],\n"
         "   "
         "\"balls\":[{\"i\":I,\"flags\":F,\"kind\":K,\"life\":L,\"pos\":[x,y,z],\"vel\":[x,y,z],\n"
         "             \"spin\":[x,y,z,w]}],\n"
         "   \"particles\":[{\"pos\":[x,y,z],\"life\":L}],\n"
         "   \"sounds\":[{\"index\":N,\"volume\":V,\"pos\":[x,y,z] or null}],\n"
         "   \"menu\":[{\"x\":X,\"y\":Y,\"width\":W,\"height\":H,\"rows\":R,\"visible\":VR,\n"
         "             \"hot\":HOT,\"scroll\":SC}]}\n"
         "or {\"tick\":T,\"ended\":true} when the game ends before or in tick T (the last\n"
         "line). Floats have 9 significant digits, enough to read a 32-bit float back\n"
         "exactly; a value that is not a finite number is written as null.\n"
         "\n"
         "Exit status: 0 after the last tick or when the game ended; 1 when start-up\n"
         "failed, a frame could not be drawn or written, or there is no usable 3D device\n"
         "for --frames; 2 for a bad command line or script line.\n";
}

}  // namespace

const char* SimUsage() {
  // The text is built on the first call and kept until the program ends, so the returned pointer
  // stays valid and the caller must not free it. A plain local string would be gone by the time
  // the caller printed it.
  static const std::string usage = UsageText();
  return usage.c_str();
}
