// The headless runner's command line: what to run, for how long, with which input, and where
// the trace goes.
#pragma once
#include <cstdint>
#include <string>

/// What the command line asks for.
struct SimOptions {
  std::string dataDir;          ///< --data: the data folder; empty: search the usual places
  std::string field;            ///< --field NAME|FILE; empty: the script's field, else the octagon
  int64_t ticks = 600;          ///< ticks to run
  bool ticksGiven = false;      ///< --ticks was given (a script's end line sets them otherwise)
  std::string scriptPath;       ///< input events; empty: none
  std::string tracePath;        ///< where the JSON lines go; empty: standard output
  std::string figuresPath;      ///< where the run's figures go; empty: nowhere
  int32_t desktopWidth = 1920;  ///< the headless desktop size
  int32_t desktopHeight = 1080;
  bool desktopGiven = false;  ///< --desktop was given (it wins over a script's desktop line)
  std::string framesDir;      ///< where frames are written; empty: no frames
  int64_t every = 1;          ///< a frame after every tick whose number is a multiple of this
  int32_t clientWidth = 0;    ///< --size: the window's client area from start-up; 0: the game's
  int32_t clientHeight = 0;
  bool help = false;     ///< --help: print the usage and stop
  bool version = false;  ///< --version: print the version and stop
};

/// Reads a whole decimal integer (optional '-', digits only) within [min, max]. False for
/// anything else, an empty text or a value out of range.
bool ParseInteger(const char* text, int64_t min, int64_t max, int64_t* out);

/// Longest path an error line shows.
inline constexpr size_t ShownPathChars = 200;

/// text as an error line shows it: at most maxChars bytes, non-printing bytes escaped
/// (EscapeText).
std::string Shown(const std::string& text, size_t maxChars);

/// A token as an error line quotes it: 'token', cut to a few dozen characters.
std::string Quoted(const std::string& token);

/// Parses the arguments. False with a one-line reason in *error (without the program name).
bool ParseSimOptions(int argc, char** argv, SimOptions* out, std::string* error);

/// The --help text.
const char* SimUsage();
