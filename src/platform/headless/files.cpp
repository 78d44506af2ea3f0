// Headless backend: the real files, with the faults tests inject (short reads of chosen
// files, failing length queries) and the log of the paths opened.
#include <cstring>
#include <string>

#include "platform/common/stdio_file.h"
#include "platform/headless/headless.h"
#include "platform/platform_file.h"

struct PlatformFile {
  std::FILE* file;
  int64_t limit;  ///< bytes that reads may still deliver; -1: no limit
};

namespace {

struct FileFaults {
  std::string limitSuffix;  ///< reads of paths ending so deliver at most limit bytes
  int64_t limit = -1;       ///< -1: no limit
  bool failLength = false;  ///< length queries fail
  std::string opened;       ///< paths opened, one a line
};

FileFaults Faults;

void ResetFiles() { Faults = FileFaults{}; }
HeadlessResetHook FilesHook(ResetFiles);

bool EndsWith(const char* text, const std::string& suffix) {
  size_t n = std::strlen(text);
  return !suffix.empty() && n >= suffix.size() &&
         std::memcmp(text + n - suffix.size(), suffix.data(), suffix.size()) == 0;
}

}  // namespace

void HeadlessLimitReads(const char* pathSuffix, int64_t limit) {
  Faults.limitSuffix = limit < 0 ? std::string() : std::string(pathSuffix);
  Faults.limit = limit;
}
void HeadlessFailFileLength(bool fail) { Faults.failLength = fail; }
const std::string& HeadlessOpenedFiles() { return Faults.opened; }

PlatformFile* PlatformOpenFile(const char* path) {
  Faults.opened += path;
  Faults.opened += '\n';
  std::FILE* f = StdioOpen(path);
  if (!f) return nullptr;
  return new PlatformFile{f, EndsWith(path, Faults.limitSuffix) ? Faults.limit : -1};
}

bool PlatformFileLength(PlatformFile* file, int64_t* out) {
  if (!file || Faults.failLength) {
    StdioSetError("cannot determine the file's length");
    return false;
  }
  return StdioLength(file->file, out);
}

int64_t PlatformReadFile(PlatformFile* file, void* dst, int64_t size) {
  if (!file || size <= 0) return 0;
  if (file->limit >= 0 && size > file->limit) size = file->limit;
  int64_t got = size > 0 ? StdioRead(file->file, dst, size) : 0;
  if (file->limit >= 0) file->limit -= got;
  return got;
}

void PlatformCloseFile(PlatformFile* file) {
  if (!file) return;
  std::fclose(file->file);
  delete file;
}

// The headless system names none of the user's folders: nothing a test runs is kept there.
bool PlatformSettingsFile(char*, int32_t) { return false; }

bool PlatformPicturesFolder(char*, int32_t) { return false; }
