// The game's command line: a plain record of what it asks for and a parser driven by a table of
// options, so that an option is one row of the table and one field of the record.
#pragma once
#include <string>

/// What the command line asks for.
struct GameOptions {
  std::string dataDir;     ///< --data DIR; empty: search the usual places
  std::string field;       ///< --field NAME|FILE; empty: the octagon (or the replay's field)
  std::string recordPath;  ///< --record FILE: the game is written there as it is played
  std::string replayPath;  ///< --replay FILE: a recording played back in the window
  bool help = false;       ///< --help: print the usage and stop
  bool version = false;    ///< --version: print the version and stop
};

/// One option of the table.
struct GameOptionRow {
  const char* name;   ///< "--data"
  const char* alias;  ///< a short form ("-h"), or none
  const char* value;  ///< the value's name in the usage ("DIR"), or none for a flag
  const char* help;   ///< one line for the usage
  /// Stores the option (value is none for a flag); false with a reason in *error.
  bool (*apply)(GameOptions* options, const char* value, std::string* error);
};

/// The options the game knows, in the order the usage lists them.
extern const GameOptionRow GameOptionTable[];
/// Rows of GameOptionTable.
extern const int GameOptionCount;

/// Parses the arguments (argv[0] is the program). "--name=value" is taken as "--name value".
/// --record and --replay together are refused. False with a one-line reason in *error (without
/// the program's name).
bool ParseGameOptions(int argc, char** argv, GameOptions* out, std::string* error);

/// The --help text: usage, options from the table, controls, files, environment, exit status.
std::string GameUsage();
