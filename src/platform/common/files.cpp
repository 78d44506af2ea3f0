// The file service on standard C files, with the faults the headless backend can inject.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/file_faults.h"
#include "platform/platform_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// Reads files through C streams, with faults that can be injected. Opening a path logs it and
// copies a matching byte limit into a new PlatformFile; reads draw that limit down, and closing
// frees both stream and record. Failure text goes to a per-thread buffer that PlatformFileError
// returns, while the fault record is one object shared by every thread.
struct PlatformFile {
  std::FILE* file;
  int64_t limit;  ///< bytes that reads may still deliver; -1: no limit
};

namespace {
thread_local char Error[256] = "";

void SetError(int code) { std::snprintf(Error, sizeof Error, "%s", std::strerror(code)); }

bool EndsWith(const char* text, const std::string& suffix) {
  size_t n = std::strlen(text);
  // An empty suffix matches nothing, so the default record limits no file. The length check keeps
  // the pointer arithmetic inside text.
  return !suffix.empty() && n >= suffix.size() &&
         std::memcmp(text + n - suffix.size(), suffix.data(), suffix.size()) == 0;
}
}  // namespace

FileFaults& GetFileFaults() {
  static FileFaults faults;
  return faults;
}

PlatformFile* PlatformOpenFile(const char* path) {
  FileFaults& faults = GetFileFaults();
  // Logged before the open, so paths that fail to open are listed too.
  faults.opened += path;
  faults.opened += '\n';
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    SetError(errno);
    return nullptr;
  }
  // The limit is copied, so changing the fault record later does not affect a file already open.
  auto* file = new PlatformFile{f, EndsWith(path, faults.limitSuffix) ? faults.limit : -1};
  Error[0] = 0;
  return file;
}

bool PlatformFileLength(PlatformFile* file, int64_t* out) {
  if (!file || GetFileFaults().failLength) {
    std::snprintf(Error, sizeof Error, "cannot determine the file's length");
    return false;
  }
  // The position is saved and put back, so the length can be asked for between reads.
  long here = std::ftell(file->file);
  if (here < 0 || std::fseek(file->file, 0, SEEK_END) != 0) {
    SetError(errno);
    return false;
  }
  long end = std::ftell(file->file);
  if (end < 0 || std::fseek(file->file, here, SEEK_SET) != 0) {
    SetError(errno);
    return false;
  }
  *out = end;
  return true;
}

int64_t PlatformReadFile(PlatformFile* file, void* dst, int64_t size) {
  if (!file || size <= 0) return 0;
  // With limit 10 and reads of 8, the first delivers at most 8; if it does, the second is cut to 2
  // and the third to 0.
  if (file->limit >= 0 && size > file->limit) size = file->limit;
  size_t got = std::fread(dst, 1, static_cast<size_t>(size), file->file);
  if (file->limit >= 0) file->limit -= static_cast<int64_t>(got);
  if (got < static_cast<size_t>(size))
    std::snprintf(Error, sizeof Error, "the file is shorter than its length");
  return static_cast<int64_t>(got);
}

void PlatformCloseFile(PlatformFile* file) {
  if (!file) return;
  std::fclose(file->file);
  delete file;
}

const char* PlatformFileError() { return Error; }

void PlatformBinaryStandardOutput() {
#ifdef _WIN32
  // Text already buffered is flushed first, so it goes out under the old mode.
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}
