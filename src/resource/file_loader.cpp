// Reading a whole file into one aligned block.
#include "resource/file_loader.h"

#include <cstdint>
#include <cstdlib>

#include "platform/failure.h"
#include "platform/platform_file.h"

// A power of two has a single bit set, so ANDing it with itself minus one gives 0; the rounding
// mask below relies on that. Once the file is open, every way out closes it.
void* ReadWholeFile(const char* path, int32_t alignment, LoadedFile* out) {
  if (alignment <= 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  PlatformFile* file = PlatformOpenFile(path);
  if (!file) {
    NoteFailure("cannot open %s: %s", path, PlatformFileError());
    return nullptr;
  }
  int64_t length = 0;
  // The bound leaves room for the alignment padding, so the length fits the 32-bit Size.
  if (!PlatformFileLength(file, &length) || length < 0 || length > INT32_MAX - alignment) {
    NoteFailure("cannot read %s: %s", path,
                length > INT32_MAX - alignment ? "the file is too large" : PlatformFileError());
    PlatformCloseFile(file);
    return nullptr;
  }
  auto size = static_cast<int32_t>(length);
  void* allocation = std::malloc(static_cast<size_t>(size) + static_cast<size_t>(alignment) - 1);
  if (!allocation) {
    NoteFailure("cannot read %s: out of memory", path);
    PlatformCloseFile(file);
    return nullptr;
  }
  auto address = reinterpret_cast<uintptr_t>(allocation);
  // Rounds up to the next aligned address, which uses at most the alignment - 1 spare bytes: with
  // alignment 16, 0x1008 becomes 0x1010.
  auto* data = reinterpret_cast<uint8_t*>((address + static_cast<uintptr_t>(alignment) - 1) &
                                          ~(static_cast<uintptr_t>(alignment) - 1));
  int64_t got = PlatformReadFile(file, data, size);
  PlatformCloseFile(file);
  if (got < size) {
    NoteFailure("cannot read %s: the file is shorter than its length", path);
    std::free(allocation);
    return nullptr;
  }
  // Written only on success, so a failed read leaves the caller's record as it was. Without out,
  // the caller must free the returned pointer, which may lie before the contents.
  if (out) {
    out->Allocation = allocation;
    out->Data = data;
    out->Size = size;
  }
  return allocation;
}

// Frees Allocation and not Data, which may point past the start of the block. Clearing the record
// afterwards is what makes a second call harmless.
void FreeLoadedFile(LoadedFile* file) {
  if (!file || !file->Allocation) return;
  std::free(file->Allocation);
  ClearLoadedFile(file);
}

void ClearLoadedFile(LoadedFile* file) {
  file->Allocation = nullptr;
  file->Data = nullptr;
  file->Size = 0;
}
