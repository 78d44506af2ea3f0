// The file service of the real backends, straight on the C library.
#include "platform/common/stdio_file.h"
#include "platform/platform_file.h"

struct PlatformFile {
  std::FILE* file;
};

PlatformFile* PlatformOpenFile(const char* path) {
  std::FILE* f = StdioOpen(path);
  return f ? new PlatformFile{f} : nullptr;
}

bool PlatformFileLength(PlatformFile* file, int64_t* out) {
  if (!file) {
    StdioSetError("cannot determine the file's length");
    return false;
  }
  return StdioLength(file->file, out);
}

int64_t PlatformReadFile(PlatformFile* file, void* dst, int64_t size) {
  if (!file || size <= 0) return 0;
  return StdioRead(file->file, dst, size);
}

void PlatformCloseFile(PlatformFile* file) {
  if (!file) return;
  std::fclose(file->file);
  delete file;
}
