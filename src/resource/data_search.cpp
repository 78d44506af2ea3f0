// The search for the data folder.
#include "resource/data_search.h"

#include <cstdlib>

#include "platform/platform_file.h"

#ifndef KULO01_INSTALLED_DATA_FROM_BIN
// Relative to the program's folder; a build may define its own value. With the program in
// /usr/bin, JoinDataPath turns this default into /usr/share/kulo01.
#define KULO01_INSTALLED_DATA_FROM_BIN "../share/kulo01"
#endif

namespace {

// A lone "/" is kept, since stripping it would turn the root into an empty name.
std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool Given(const char* text) { return text && text[0]; }

/// Tries one place; adds it to the list of places looked at.
bool Try(const std::string& folder, const char* why, std::string* found, std::string* looked) {
  // The place is listed before it is tested, so after a success the list also holds the folder
  // that was found.
  if (!looked->empty()) *looked += ", ";
  *looked += folder + " (" + why + ")";
  if (!DataFolderIsComplete(folder)) return false;
  *found = folder;
  return true;
}

}  // namespace

bool DataFolderIsComplete(const std::string& folder) {
  for (const char* name : DataFileNames)
    if (!PlatformFileExists((folder + "/" + name).c_str())) return false;
  return true;
}

// Works on the text alone and does not consult the file system. "/usr/bin/" with "../share"
// becomes "/usr/share"; "/bin" with "../share" cuts at slash 0, keeps "/" and gives "/share".
std::string JoinDataPath(const std::string& folder, const std::string& relative) {
  std::string base = WithoutTrailingSlashes(folder), rest = relative;
  while (rest.compare(0, 3, "../") == 0) {
    size_t slash = base.find_last_of('/');
    // With no parent left in the text, the remaining steps stay in the path: "bin" with "../share"
    // gives "bin/../share".
    if (slash == std::string::npos || base == "/") break;
    base.resize(slash == 0 ? 1 : slash);
    rest.erase(0, 3);
  }
  if (rest.empty()) return base;
  return base == "/" ? "/" + rest : base + "/" + rest;
}

// The order of the tests is the order of precedence. The list is cleared first, so it describes
// this search alone.
bool FindDataFolder(const DataSearchInputs& in, std::string* found, std::string* looked) {
  looked->clear();
  if (Given(in.option)) return Try(WithoutTrailingSlashes(in.option), "--data", found, looked);
  if (Given(in.environment))
    return Try(WithoutTrailingSlashes(in.environment), "KULO01_DATA", found, looked);
  if (Try("data", "the current folder", found, looked)) return true;
  // The last two places are built from the program's folder, so without it the search ends after
  // the current folder.
  if (!Given(in.programFolder)) return false;
  if (Try(JoinDataPath(in.programFolder, "data"), "beside the program", found, looked)) return true;
  return Given(in.installedFromBin) &&
         Try(JoinDataPath(in.programFolder, in.installedFromBin), "installed", found, looked);
}

bool FindProgramDataFolder(const char* option, std::string* found, std::string* looked) {
  // The inputs hold only pointers, so this buffer has to live until FindDataFolder returns.
  char folder[4096];
  bool known = PlatformExecutableFolder(folder, sizeof folder);
  DataSearchInputs in = {option, std::getenv("KULO01_DATA"), known ? folder : nullptr,
                         KULO01_INSTALLED_DATA_FROM_BIN};
  return FindDataFolder(in, found, looked);
}

std::string DataNotFoundLine(const std::string& looked) {
  std::string files;
  for (const char* name : DataFileNames) files += std::string(files.empty() ? "" : ", ") + name;
  return "cannot find the game's data (" + files + "); looked in " + looked;
}
