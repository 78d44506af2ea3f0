// Reading a whole file into one aligned block of memory.
#pragma once
#include <cstdint>

#include "resource/extent.h"

/// A file read whole: the allocation to free, its aligned contents, and their length.
struct LoadedFile {
  void* Allocation;  ///< what was allocated; none when nothing is loaded
  uint8_t* Data;     ///< the first byte of the contents, aligned as asked, inside Allocation
  int32_t Size;      ///< length of the file in bytes
};

/// Reads the file at path whole into a new block whose Data is aligned to alignment (a power
/// of two). Fills out when given. Returns the allocation, or none on failure (with a failure
/// note naming the path and the reason).
void* ReadWholeFile(const char* path, int32_t alignment, LoadedFile* out);

/// Frees a loaded file and empties the record; none or an empty record do nothing.
void FreeLoadedFile(LoadedFile* file);

/// Marks the record empty without freeing anything.
void ClearLoadedFile(LoadedFile* file);

/// The file's contents as an Extent (none when empty).
inline Extent LoadedExtent(const LoadedFile& file) {
  return file.Allocation ? Extent{file.Data, file.Size} : Extent{nullptr, 0};
}
