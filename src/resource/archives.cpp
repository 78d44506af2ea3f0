// The resource archives and the resource table.
#include "resource/archives.h"

#include <cstdio>

#include "platform/failure.h"

namespace {

// Slots are filled and emptied as a set: a failed LoadArchives leaves none loaded. An empty slot
// reads as a missing extent, so lookups made before loading or after UnloadArchives find nothing.
LoadedFile Archives[ArchiveCount] = {};
char Folder[DataPathCapacity] = "data";
char FieldPath[DataPathCapacity] = "";

struct TableEntry {
  int32_t archive;
  int32_t entry;
};

/// Resource number to (archive, entry). Note the crossed pairs 5/6 and 7/8.
constexpr TableEntry ResourceTable[ResourceIdCount] = {
    {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 3}, {1, 2}, {2, 1}, {2, 0},
};

}  // namespace

void SetDataFolder(const char* folder) {
  std::snprintf(Folder, sizeof Folder, "%s", folder && folder[0] ? folder : "data");
}

bool DataFilePath(const char* name, char (&out)[DataPathCapacity]) {
  int n = std::snprintf(out, sizeof out, "%s/%s", Folder, name);
  // snprintf returns the length it wanted without the terminator, so 1023 is the longest path that
  // fits and 1024 has already been cut.
  return n >= 0 && n < DataPathCapacity;
}

void SetFieldArchivePath(const char* path) {
  std::snprintf(FieldPath, sizeof FieldPath, "%s", path ? path : "");
}

bool ArchivePath(int index, char (&out)[DataPathCapacity]) {
  if (index < 0 || index >= ArchiveCount) return false;
  if (index == FieldArchiveIndex && FieldPath[0]) {
    int n = std::snprintf(out, sizeof out, "%s", FieldPath);
    return n >= 0 && n < DataPathCapacity;
  }
  return DataFilePath(ArchiveNames[index], out);
}

uint64_t FieldHash(const uint8_t* bytes, int64_t size) {
  uint64_t h = 14695981039346656037ull;
  // The xor comes before the multiply, and the product wraps modulo 2^64. Changing either would
  // stop stored hashes from matching; an empty input gives the starting value.
  for (int64_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool LoadArchives() {
  for (int i = 0; i < ArchiveCount; ++i) {
    char path[DataPathCapacity];
    bool loaded = ArchivePath(i, path) && ReadWholeFile(path, 16, &Archives[i]) != nullptr;
    // ArchivePath fails without leaving a note, so one is supplied here; a note already present,
    // such as the one from ReadWholeFile, is kept.
    if (!loaded && !LastFailure()[0]) NoteFailure("the data folder's path is too long");
    DataFault why = {};
    if (loaded && !CheckContainer(LoadedExtent(Archives[i]), &why)) {
      NoteFailure("%s is damaged: %s", path, why.text);
      FreeLoadedFile(&Archives[i]);
      loaded = false;
    }
    if (!loaded) {
      for (int j = i - 1; j >= 0; --j) FreeLoadedFile(&Archives[j]);
      return false;
    }
  }
  return true;
}

bool SwapFieldArchive(LoadedFile* file) {
  DataFault why = {};
  // Checked before anything moves, so a refusal leaves both records as they were and the caller
  // still owns *file.
  if (!CheckContainer(LoadedExtent(*file), &why)) {
    char path[DataPathCapacity];
    if (!ArchivePath(FieldArchiveIndex, path)) path[0] = 0;
    NoteFailure("%s is damaged: %s", path, why.text);
    return false;
  }
  // Only the records trade places, not the bytes. Extents taken from the old field still point
  // into the block now held by *file, so they must be fetched again before the caller frees it.
  const LoadedFile kept = Archives[FieldArchiveIndex];
  Archives[FieldArchiveIndex] = *file;
  *file = kept;
  return true;
}

bool UnloadArchives() {
  for (int i = 0; i < ArchiveCount; ++i) FreeLoadedFile(&Archives[i]);
  return true;
}

int32_t FindResourceEntry(int32_t id, Extent* archive) {
  if (id < 0 || id >= ResourceIdCount) return -1;
  const TableEntry& t = ResourceTable[id];
  Extent e = LoadedExtent(Archives[t.archive]);
  if (archive) *archive = e;
  int32_t n = ContainerCount(e);
  // The count is -1 for an archive that is not loaded. Resource 5 maps to archive 1, entry 3, so
  // it needs a count of at least 4.
  if (n < 0 || t.entry >= n) return -1;
  return t.entry;
}

bool ResourceLocation(int32_t id, int32_t* archive, int32_t* entry) {
  if (id < 0 || id >= ResourceIdCount) return false;
  *archive = ResourceTable[id].archive;
  *entry = ResourceTable[id].entry;
  return true;
}

Extent GetResource(int32_t id) {
  Extent archive = {};
  int32_t entry = FindResourceEntry(id, &archive);
  if (entry < 0) return Extent{nullptr, 0};
  return ContainerEntry(archive, entry);
}

const LoadedFile& ArchiveFile(int index) {
  static const LoadedFile Empty = {};
  return index >= 0 && index < ArchiveCount ? Archives[index] : Empty;
}
