// The game's command line.
#include "app/game_options.h"

#include <cstring>

#include "platform/failure.h"

namespace {

// Turns the command line into a GameOptions record, and builds the help text from the same option
// table. ParseGameOptions matches each argument to a row of GameOptionTable and hands its value to
// that row's Take function, which stores it or gives a reason for refusing it. A row that names a
// value always gets a non-null string, so these functions test only for an empty one. Empty is
// refused because an empty field in the record means the option was not given.
bool TakeData(GameOptions* o, const char* value, std::string* error) {
  if (!value[0]) {
    *error = "--data needs a folder";
    return false;
  }
  o->dataDir = value;
  return true;
}

// The text is stored unresolved: whether it is a shipped name, an archive or a glTF scene is not
// looked at here, so a wrong name still parses.
bool TakeField(GameOptions* o, const char* value, std::string* error) {
  if (!value[0]) {
    *error = "--field needs a name or a file";
    return false;
  }
  o->field = value;
  return true;
}

// The path is only kept, not opened. It must not be empty, since ParseGameOptions reads a
// non-empty recordPath as "--record was given".
bool TakeRecord(GameOptions* o, const char* value, std::string* error) {
  if (!value[0]) {
    *error = "--record needs a file";
    return false;
  }
  o->recordPath = value;
  return true;
}

bool TakeReplay(GameOptions* o, const char* value, std::string* error) {
  if (!value[0]) {
    *error = "--replay needs a file";
    return false;
  }
  o->replayPath = value;
  return true;
}

// Value is null for a flag, so it is left unnamed and unread. Parsing goes on afterwards, so a bad
// argument after --help still fails the whole parse.
bool TakeHelp(GameOptions* o, const char*, std::string*) {
  o->help = true;
  return true;
}

bool TakeVersion(GameOptions* o, const char*, std::string*) {
  o->version = true;
  return true;
}

}  // namespace

// A null third column makes the row a flag; otherwise it is both the switch that makes the parser
// fetch a value and the word shown in the usage and in the "needs" error.
const GameOptionRow GameOptionTable[] = {
    {"--data", nullptr, "DIR", "read the game's data from DIR (see FILES)", TakeData},
    {"--field", nullptr, "NAME|FILE",
     "play on another field: a shipped one (octagon, the default, halfpipe, pillars, "
     "terraces), a compiled field archive, or a glTF scene (.glb, .gltf) compiled on the spot",
     TakeField},
    {"--record", nullptr, "FILE",
     "write the game to FILE as it is played (a kulo01-sim script: kulo01-sim --script FILE "
     "replays it exactly)",
     TakeRecord},
    {"--replay", nullptr, "FILE",
     "play a recording back in the window (the mouse and keys are ignored; closing the "
     "window ends it)",
     TakeReplay},
    {"--help", "-h", nullptr, "show this help and exit", TakeHelp},
    {"--version", nullptr, nullptr, "show the version and exit", TakeVersion},
};
// Taken from the array itself, so a new row reaches both the parser and the help without a count
// to update.
const int GameOptionCount = sizeof GameOptionTable / sizeof GameOptionTable[0];

// Fields are written as the arguments are met: a repeated option keeps its last value, and after a
// failure out may hold the options before the bad one.
bool ParseGameOptions(int argc, char** argv, GameOptions* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string inlineValue;
    bool hasInline = false;
    size_t equals = arg.find('=');
    // Only long options are split, and at the first '=', so "--record=a=b" gives the value "a=b",
    // while "-h=x" stays whole and matches no row.
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      inlineValue = arg.substr(equals + 1);
      arg.resize(equals);
      hasInline = true;
    }
    const GameOptionRow* row = nullptr;
    for (int k = 0; k < GameOptionCount && !row; ++k) {
      const GameOptionRow& s = GameOptionTable[k];
      if (arg == s.name || (s.alias && arg == s.alias)) row = &s;
    }
    if (!row) {
      char shown[4 * QuotedChars + 8];
      // Quotes argv[i] rather than arg, which may already have lost its "=value" part.
      EscapeText(argv[i], std::strlen(argv[i]), QuotedChars, shown, sizeof shown);
      *error = std::string("unknown option '") + shown + "' (try --help)";
      return false;
    }
    const char* value = nullptr;
    if (row->value) {
      if (hasInline) {
        // Points into inlineValue, which lives only for this pass of the loop; the Take functions
        // copy it into a std::string. "--data=" arrives as an empty string, not null.
        value = inlineValue.c_str();
      } else if (i + 1 < argc) {
        // Stepping i here keeps the value from being read as an option on the next pass. It is
        // taken as it stands, even with a leading dash.
        value = argv[++i];
      } else {
        *error = std::string(row->name) + " needs " + row->value;
        return false;
      }
    } else if (hasInline) {
      *error = std::string(row->name) + " takes no value";
      return false;
    }
    if (!row->apply(out, value, error)) return false;
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (!out->recordPath.empty() && !out->replayPath.empty()) {
    *error = "--record and --replay cannot be used together";
    return false;
  }
  return true;
}

std::string GameUsage() {
  std::string text = "Usage: kulo01 [OPTION]...\nA real-time 3D ball game.\n\nOptions:\n";
  for (int k = 0; k < GameOptionCount; ++k) {
    const GameOptionRow& s = GameOptionTable[k];
    std::string left = std::string("  ") + (s.alias ? std::string(s.alias) + ", " : "") + s.name;
    if (s.value) left += std::string(" ") + s.value;
    // Pads the option to the 22-column margin where the help text starts. In the loop below, a
    // line longer than 22 therefore already holds a help word.
    if (left.size() < 22) left.resize(22, ' ');
    // The help is folded at word ends to keep lines within 80 columns.
    std::string line = left;
    const char* word = s.help;
    while (*word) {
      const char* end = std::strchr(word, ' ');
      // The last word has no space after it, so it ends at the terminator.
      if (!end) end = word + std::strlen(word);
      const std::string piece(word, end);
      // The 1 counts the joining space. For --replay the line is 77 columns after "keys"; adding
      // "are" would make 77 + 1 + 3 = 81, over 79, so "are" starts the next line.
      if (line.size() > 22 && line.size() + 1 + piece.size() > 79) {
        text += line + "\n";
        line = std::string(22, ' ');
      } else if (line.size() > 22) {
        line += ' ';
      }
      line += piece;
      // Skips the space, but stays on the terminator so that the loop ends.
      word = *end ? end + 1 : end;
    }
    text += line + "\n";
  }
  // This part does not go through the folding above, so its line breaks and columns are kept by
  // hand.
  text +=
      "\n"
      "Controls:\n"
      "  mouse                 aim the launcher\n"
      "  left button           fire a ball; pick a menu entry while paused\n"
      "  arrow keys            orbit the camera\n"
      "  Shift+Up, Shift+Down  move the camera nearer, further\n"
      "  right button, Escape  pause (the menu opens), or continue when paused\n"
      "  Up, Down              in the menu: the entry above, below (the camera stays)\n"
      "  Return, Space         in the menu: pick the entry\n"
      "  Escape                in the display-mode list: close it\n"
      "  Page Up, Page Down    in the display-mode list: a page up, down\n"
      "  Home, End             in the display-mode list: the first, the last mode\n"
      "  F1, F2                single step, continue\n"
      "  F3                    hide or show the caption, frame rate and profiler bars\n"
      "  F11, Alt+Enter        full screen at the desktop's size, or back to a window\n"
      "  minus, plus           master volume down, up (ten steps)\n"
      "  M                     mute or unmute\n"
      "  F5                    pause and open the Field list, or close it; a picked\n"
      "                        field is played on at once (the balls are cleared)\n"
      "  F12                   save a screenshot\n"
      "\n"
      "Files:\n"
      "  The data (ball.bin, fld.bin, common.bin, ascii8.tximlz) is read from the\n"
      "  folder named by --data, else by KULO01_DATA, else from the first of: data/ in\n"
      "  the current folder, data/ beside the program, the installed share/kulo01\n"
      "  folder. The window's size and place, a full-screen mode picked from the menu,\n"
      "  the overlays, volume and mute and the shipped field played on are kept in\n"
      "  $XDG_CONFIG_HOME/kulo01/settings (else ~/.config/kulo01/settings; on Windows\n"
      "  %APPDATA%\\Kulo01\\settings); delete it to start afresh. Without it, the first\n"
      "  start shows the controls for a few seconds. Screenshots go to\n"
      "  $XDG_PICTURES_DIR, else ~/Pictures, else the current folder (on Windows, to\n"
      "  the Pictures folder).\n"
      "\n"
      "Environment:\n"
      "  KULO01_DATA    the data folder\n"
      "  KULO01_DEBUG   1: diagnostic lines on standard error; 2: the libraries' too\n"
      "  KULO01_TRACE   a file for the state after every tick, as kulo01-sim writes it\n"
      "\n"
      "Exit status: 0 when the game ends or its window is closed, 1 when it cannot\n"
      "start (one line on standard error says why), 2 for a bad command line.\n";
  return text;
}
