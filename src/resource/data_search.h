// Where the game's data folder is: the folder named on the command line or by KULO01_DATA,
// else the first of data/ in the current folder, data/ beside the program and the installed
// share folder (found from the program's own folder, so that a moved installation works).
#pragma once
#include <string>

/// The files a data folder must hold.
inline constexpr int DataFileCount = 4;
inline constexpr const char* DataFileNames[DataFileCount] = {"ball.bin", "fld.bin", "common.bin",
                                                             "ascii8.tximlz"};

/// What the search starts from.
struct DataSearchInputs {
  const char* option;            ///< the --data folder; none or empty when not given
  const char* environment;       ///< $KULO01_DATA; none or empty when unset
  const char* programFolder;     ///< the folder holding the program; none when unknown
  const char* installedFromBin;  ///< the share folder relative to the program's folder
};

/// True when folder holds every data file.
bool DataFolderIsComplete(const std::string& folder);

/// Joins a folder and a relative path, taking leading "../" steps off the folder.
std::string JoinDataPath(const std::string& folder, const std::string& relative);

/// Finds the data folder. A folder named by the option (or, without one, by the environment)
/// is the only place looked at: a name given on purpose is never silently passed over.
/// Otherwise the three places are tried in order. True with the folder in *found; false with
/// *looked listing every place tried ("data (the current folder), ...").
bool FindDataFolder(const DataSearchInputs& inputs, std::string* found, std::string* looked);

/// The search for this program: the option, $KULO01_DATA, the program's folder and the
/// installed share folder this build was configured with.
bool FindProgramDataFolder(const char* option, std::string* found, std::string* looked);

/// The line said when no data folder was found (without the program's name).
std::string DataNotFoundLine(const std::string& looked);
