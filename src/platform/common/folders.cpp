// Files and folders beyond reading: whether they exist, where the program lives, and replacing
// a small file whole (a temporary file, then a rename).
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform_file.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

/// "cannot <action> <path>: <reason>" into error.
void SayError(char* error, int32_t capacity, const char* action, const std::string& path,
              const char* reason) {
  // A caller that wants no text passes null or a capacity of 0; a longer text is cut to fit.
  if (error && capacity > 0)
    std::snprintf(error, static_cast<size_t>(capacity), "cannot %s %s: %s", action, path.c_str(),
                  reason);
}

#if defined(_WIN32)

unsigned long ProcessNumber() { return GetCurrentProcessId(); }

/// Opens path for writing when nothing has the name; none (errno says why) otherwise.
std::FILE* CreateNew(const std::string& path) {
  // _O_EXCL makes an existing name fail with EEXIST, which PlatformReplaceFile answers with
  // another name.
  int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* f = _fdopen(fd, "wb");
  if (!f) _close(fd);
  return f;
}

// Works from the parent down by recursion: for a/b/c with only a present, it makes a/b and then
// a/b/c.
bool MakeFolders(const std::string& folder) {
  if (folder.empty() || PlatformFolderExists(folder.c_str())) return true;
  size_t slash = folder.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
    return false;
  return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

#else

unsigned long ProcessNumber() { return static_cast<unsigned long>(getpid()); }

std::FILE* CreateNew(const std::string& path) {
  // O_EXCL refuses any existing name, a symbolic link included, instead of opening what it leads
  // to.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) close(fd);
  return f;
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty() || PlatformFolderExists(folder.c_str())) return true;
  size_t slash = folder.find_last_of('/');
  // A slash at position 0 is the root, which needs no making and ends the recursion.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash)))
    return false;
  // EEXIST counts as success because another process may make the folder after the check above.
  return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

#endif

}  // namespace

#if defined(_WIN32)

bool PlatformFileExists(const char* path) {
  // A null path takes the same value as a failed query, so one test covers both.
  DWORD a = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PlatformNameTaken(const char* path) {
  return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool PlatformFolderExists(const char* path) {
  DWORD a = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PlatformExecutableFolder(char* out, int32_t capacity) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so it is refused rather than used in part.
  if (n == 0 || n >= MAX_PATH) return false;
  std::string folder(path, n);
  size_t slash = folder.find_last_of("/\\");
  if (slash == std::string::npos) return false;
  folder.resize(slash);
  // capacity must also hold the final zero: a folder of 10 characters needs 11. On false, out is
  // left untouched.
  if (static_cast<int32_t>(folder.size()) >= capacity) return false;
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}

#else

bool PlatformFileExists(const char* path) {
  struct stat st;
  // stat follows links, so a link to a regular file counts as a file.
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatformNameTaken(const char* path) {
  struct stat st;
  // lstat looks at the link itself, so a link that leads nowhere still takes the name.
  return path && lstat(path, &st) == 0;
}

bool PlatformFolderExists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatformExecutableFolder(char* out, int32_t capacity) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path);
  // readlink cuts a long path without saying so, so a full buffer is refused. It also adds no
  // final zero, which is why the string is built from n.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof path)) return false;
  std::string folder(path, static_cast<size_t>(n));
  size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return false;
  // For a program directly under the root, such as /game, the slash itself is the folder and is
  // kept.
  folder.resize(slash == 0 ? 1 : slash);
  if (static_cast<int32_t>(folder.size()) >= capacity) return false;
  std::memcpy(out, folder.c_str(), folder.size() + 1);
  return true;
}

#endif

// Makes the target's folder if needed, writes and flushes a temporary file beside it, then renames
// that over the target. Until the rename the old file stays as it was, and a failed write or
// rename removes the temporary. size may be 0, which leaves an empty file.
bool PlatformReplaceFile(const char* path, const void* data, int64_t size, char* error,
                         int32_t capacity) {
  if (!path || !path[0] || (size > 0 && !data) || size < 0) {
    SayError(error, capacity, "write", path ? path : "", "no file named");
    return false;
  }
  std::string target = path;
  size_t slash = target.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash))) {
    SayError(error, capacity, "make the folder of", target, std::strerror(errno));
    return false;
  }
  // A temporary file of this write's own, made new beside the target: another game ending at
  // the same moment writes its own, and whatever lies under a name (a link, a FIFO) is never
  // written through.
  std::string temporary;
  std::FILE* f = nullptr;
  int code = 0;
  // Shared by all threads, so two writes of the same target in one process get different names;
  // the process number separates programs.
  static std::atomic<int> serial{0};
  for (int attempt = 0; attempt < 100 && !f; ++attempt) {
    temporary = target + ".new-" + std::to_string(ProcessNumber()) + "-" + std::to_string(++serial);
    f = CreateNew(temporary);
    code = errno;
    // Only a taken name is worth another try, up to 100 times; other errors would come back under
    // the next name too.
    if (!f && code != EEXIST) break;
  }
  if (!f) {
    SayError(error, capacity, "create", temporary, std::strerror(code));
    return false;
  }
  bool written = std::fwrite(data, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  // From here on the call stands left of the && so that it runs even after an earlier step failed.
  // fflush must come before the sync, which covers only what has left the C library's buffer.
  written = std::fflush(f) == 0 && written;
#if defined(_WIN32)
  written = _commit(_fileno(f)) == 0 && written;  // the bytes are on the disk before the rename
#else
  written = fsync(fileno(f)) == 0 && written;
#endif
  code = errno;
  // Closed before the rename or removal, and on the failure path too, so the handle never leaks.
  written = std::fclose(f) == 0 && written;
  if (!written) {
    std::remove(temporary.c_str());
    SayError(error, capacity, "write", temporary, std::strerror(code));
    return false;
  }
#if defined(_WIN32)
  bool renamed = MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  // The temporary lies in the target's own folder, so the rename replaces the name in one step: a
  // reader finds the old file or the new one, never a part.
  bool renamed = std::rename(temporary.c_str(), target.c_str()) == 0;
#endif
  if (!renamed) {
    code = errno;
    std::remove(temporary.c_str());
    SayError(error, capacity, "rename", temporary, std::strerror(code));
    return false;
  }
  return true;
}
