// File reading on the C library, and PlatformFileError and PlatformBinaryStandardOutput for
// every backend.
#include "platform/common/stdio_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/platform_file.h"

namespace {
// Each thread has its own reason, so a failure on one does not overwrite another's text.
thread_local char Error[256] = "";

void SetErrno(int code) { std::snprintf(Error, sizeof Error, "%s", std::strerror(code)); }
}  // namespace

std::FILE* StdioOpen(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    SetErrno(errno);
    return nullptr;
  }
  // Success clears the old reason. The caller now owns the stream and must close it.
  Error[0] = 0;
  return f;
}

bool StdioLength(std::FILE* file, int64_t* out) {
  // Measuring means seeking to the end, so the read position is remembered and restored
  // afterwards.
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
    SetErrno(errno);
    return false;
  }
  long end = std::ftell(file);
  if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) {
    SetErrno(errno);
    return false;
  }
  *out = end;
  return true;
}

int64_t StdioRead(std::FILE* file, void* dst, int64_t size) {
  // size must not be negative: the cast would turn -1 into the largest size_t.
  size_t got = std::fread(dst, 1, static_cast<size_t>(size), file);
  // End of file and a read error both give this text; a full read leaves the earlier reason in
  // place.
  if (got < static_cast<size_t>(size)) StdioSetError("the file is shorter than its length");
  return static_cast<int64_t>(got);
}

void StdioSetError(const char* text) { std::snprintf(Error, sizeof Error, "%s", text); }

const char* PlatformFileError() { return Error; }

void PlatformBinaryStandardOutput() {
#ifdef _WIN32
  // Flushing before the switch lets pending text leave in the mode it was written for.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}
