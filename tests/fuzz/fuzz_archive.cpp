// Fuzzes the archive tables and the resource lookup: the input is loaded as each of the three
// archives, every resource is looked up and its entry checked against the table check.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "resource/archives.h"

namespace {

std::string Folder() {
  static const std::string folder = [] {
    char path[] = "/dev/shm/kulo01-fuzz-archive-XXXXXX";
    if (!mkdtemp(path)) std::abort();
    SetDataFolder(path);
    return std::string(path);
  }();
  return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  FuzzBlock block(data, size);
  Extent e = block.extent();
  DataFault why = {};
  const bool sound = CheckContainer(e, &why);
  const int32_t n = ContainerCount(e);
  FUZZ_EXPECT(!sound || n >= 0);
  for (int32_t i = 0; i < n && i < 64; ++i) {
    Extent whole = ContainerEntry(e, i), own = ContainerEntryBounded(e, i);
    FUZZ_EXPECT(!sound || (whole.data && own.data));
    FUZZ_EXPECT(own.data == whole.data && own.size <= whole.size);
    if (own.data) FUZZ_EXPECT(ExtentHas(e, own.data - e.data, own.size));
  }
  for (const char* name : ArchiveNames) Write(folder + "/" + name, data, size);
  // The file service logs every path it opens; the reset empties the log now and then.
  static int runs = 0;
  if (++runs % 4096 == 0) HeadlessReset();
  const bool loaded = LoadArchives();
  FUZZ_EXPECT(loaded == sound);
  for (int32_t id = -1; id <= ResourceIdCount; ++id) {
    Extent r = GetResource(id);
    if (r.data) FUZZ_EXPECT(r.size > 0 && r.data[r.size - 1] == r.data[r.size - 1]);
  }
  UnloadArchives();
  return 0;
}
