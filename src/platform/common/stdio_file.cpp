// File reading on the C library, and PlatformFileError and PlatformBinaryStandardOutput for
// every backend.
#include "platform/common/stdio_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/platform_file.h"

namespace {
// Opens, measures and reads files, and keeps a text for the last failure. The text belongs to the
// thread, so failures on different threads do not overwrite each other. StdioOpen clears it on
// success; StdioLength and StdioRead only set it, so it means something only after a call has
// reported failure or a short read.
thread_local char Error[256] = "";

void SetErrno(int code) { std::snprintf(Error, sizeof Error, "%s", std::strerror(code)); }
}  // namespace

std::FILE* StdioOpen(const char* path) {
#ifdef _WIN32
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    SetErrno(errno);
    return nullptr;
  }
  struct _stat64 st;
  // The type is asked of the open file, not of the path, so it describes the very file that will
  // be read.
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    std::fclose(f);
    StdioSetError("not a regular file");
    return nullptr;
  }
#else
  // Opened without waiting, so that a FIFO or a device in the file's place cannot hold the
  // program; only a regular file is read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetErrno(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    StdioSetError("not a regular file");
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  // O_NONBLOCK was only for the open; reads go through an ordinary descriptor.
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    SetErrno(errno);
    // A failed fdopen does not take over the descriptor. The reason is kept first because close
    // may change errno.
    close(fd);
    return nullptr;
  }
#endif
  Error[0] = 0;
  return f;
}

bool StdioLength(std::FILE* file, int64_t* out) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) {
    SetErrno(errno);
    return false;
  }
  long end = std::ftell(file);
  // Goes back to where the caller was, so measuring does not disturb reading.
  if (end < 0 || std::fseek(file, here, SEEK_SET) != 0) {
    SetErrno(errno);
    return false;
  }
  *out = end;
  return true;
}

int64_t StdioRead(std::FILE* file, void* dst, int64_t size) {
  size_t got = std::fread(dst, 1, static_cast<size_t>(size), file);
  if (got < static_cast<size_t>(size)) StdioSetError("the file is shorter than its length");
  return static_cast<int64_t>(got);
}

void StdioSetError(const char* text) { std::snprintf(Error, sizeof Error, "%s", text); }

// Points into the calling thread's buffer, so the text changes with that thread's next failure or
// successful open.
const char* PlatformFileError() { return Error; }

void PlatformBinaryStandardOutput() {
#ifdef _WIN32
  // Text already buffered must go out under the old mode before the switch.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}
