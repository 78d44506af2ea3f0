// The three resource archives, loaded whole at start-up, and the fixed table that maps a
// resource number to one entry of one archive.
#pragma once
#include <cstdint>

#include "resource/extent.h"
#include "resource/file_loader.h"

/// Number of archives and of resource numbers.
inline constexpr int ArchiveCount = 3;
inline constexpr int ResourceIdCount = 9;

/// The archives' file names inside the data folder, in load order.
inline constexpr const char* ArchiveNames[ArchiveCount] = {"ball.bin", "fld.bin", "common.bin"};

/// The font image's file name inside the data folder.
inline constexpr const char* FontFileName = "ascii8.tximlz";

/// Longest path of a data file.
inline constexpr int DataPathCapacity = 1024;

/// Sets the folder the game's data files are read from: "data" (relative to the current
/// directory) unless set. The headless runner points it elsewhere.
void SetDataFolder(const char* folder);

/// The path of a data file in the data folder ("data/fld.bin"). False when it does not fit.
bool DataFilePath(const char* name, char (&out)[DataPathCapacity]);

/// Index of the field archive among the archives.
inline constexpr int FieldArchiveIndex = 1;

/// Makes the field archive the file at path instead of the data folder's fld.bin (another
/// field); none or empty goes back to fld.bin. Takes effect at the next load.
void SetFieldArchivePath(const char* path);

/// The path archive index (0..2) is read from: the data folder's file, or the field archive
/// set with SetFieldArchivePath. False when it does not fit or the index is outside 0..2.
bool ArchivePath(int index, char (&out)[DataPathCapacity]);

/// FNV-1a (64 bits) of bytes: the hash recordings keep of the field they were played on.
uint64_t FieldHash(const uint8_t* bytes, int64_t size);

/// Resource numbers.
enum ResourceId : int32_t {
  ResBallMeshes = 0,       ///< ball.bin entry 0: ball meshes by kind, then the launcher
  ResBallTexture = 1,      ///< ball.bin entry 1
  ResBallShadows = 2,      ///< ball.bin entry 2: ball shadow-volume meshes
  ResFieldMesh = 3,        ///< fld.bin entry 0
  ResFieldTexture = 4,     ///< fld.bin entry 1
  ResFieldShadow = 5,      ///< fld.bin entry 3
  ResCollisionMesh = 6,    ///< fld.bin entry 2
  ResParticleTexture = 7,  ///< common.bin entry 1
  ResSoundBank = 8,        ///< common.bin entry 0
};

/// Loads archives 0, 1, 2 in turn. On the first failure frees those already loaded (last
/// first), attempts no more and returns false. An archive whose offset table does not fit, or
/// one of whose offsets lies outside it, counts as failed.
bool LoadArchives();

/// Puts the field archive read into *file in place of the loaded one, which *file holds after
/// (for the caller to free, or to swap back). An archive whose table does not fit, or one of
/// whose offsets lies outside it, is refused: false with a failure note, nothing swapped.
bool SwapFieldArchive(LoadedFile* file);

/// Frees the three archives; always true, harmless when repeated.
bool UnloadArchives();

/// The archive entry index of a resource, with the archive's extent in archive (when the id
/// is known); -1 when the id is outside 0..8, its archive is not loaded or the entry is
/// missing.
int32_t FindResourceEntry(int32_t id, Extent* archive);

/// Where a resource lives in the table: its archive (0..2) and entry; false outside 0..8.
bool ResourceLocation(int32_t id, int32_t* archive, int32_t* entry);

/// The resource's bytes, from its offset to the end of its archive; none when it has none.
Extent GetResource(int32_t id);

/// The loaded file of archive index 0..2 (for tests and tools); an empty record otherwise.
const LoadedFile& ArchiveFile(int index);
