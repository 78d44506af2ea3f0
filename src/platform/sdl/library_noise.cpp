// SDL backend: how much diagnostic output is asked for, and the libraries' own lines kept off
// standard error unless it is asked for (shared with the graphics mirror).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_internal.h"

int SdlDebugLevel() {
  const char* flag = std::getenv("KULO01_DEBUG");
  if (!flag || !flag[0]) return 0;
  char* end = nullptr;
  long level = std::strtol(flag, &end, 10);
  if (*end != 0) return 1;  // any other word asks for the game's own lines
  return level <= 0 ? 0 : level >= 2 ? 2 : 1;
}

SdlQuietLibraries::SdlQuietLibraries() {
  if (SdlDebugLevel() >= 2) return;
  std::fflush(stderr);
  int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(quiet, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  close(quiet);
}

SdlQuietLibraries::~SdlQuietLibraries() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}
