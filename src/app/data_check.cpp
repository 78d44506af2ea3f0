// The start-up check of the game's data files.
#include "app/data_check.h"

#include <cstdio>

#include "graphics/d3d_context.h"
#include "graphics/image_format.h"
#include "graphics/mesh_format.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "platform/failure.h"
#include "resource/archives.h"
#include "sound/sound_system.h"

namespace {

/// The archive that holds a resource.
int ArchiveOf(int32_t id) {
  int32_t archive = 0, entry = 0;
  ResourceLocation(id, &archive, &entry);
  return archive;
}

/// Notes "PATH is damaged: WHERE: FAULT" for the archive (WHERE may be empty).
bool Damaged(int archive, const char* where, const DataFault& why) {
  char path[DataPathCapacity];
  if (!ArchivePath(archive, path)) path[0] = 0;
  NoteFailure("%s is damaged: %s%s%s", path, where, where[0] ? ": " : "", why.text);
  return false;
}

/// The same for the data file name (the font).
bool Damaged(const char* name, const char* where, const DataFault& why) {
  char path[DataPathCapacity];
  if (!DataFilePath(name, path)) path[0] = 0;
  NoteFailure("%s is damaged: %s%s%s", path, where, where[0] ? ": " : "", why.text);
  return false;
}

bool DamagedResource(int32_t id, const DataFault& why) {
  char where[32];
  std::snprintf(where, sizeof where, "resource %d", id);
  return Damaged(ArchiveOf(id), where, why);
}

/// The resource's own bytes: from its offset to the next entry of its archive.
Extent ResourceBytes(int32_t id) {
  Extent archive = {};
  int32_t entry = FindResourceEntry(id, &archive);
  return entry < 0 ? Extent{nullptr, 0} : ContainerEntryBounded(archive, entry);
}

/// A mesh of the game, checked as drawing walks it. A negative batch count would draw nothing:
/// it is damage (a count of 0 is an empty mesh).
bool CheckGameMesh(Extent mesh, DataFault* why) {
  int32_t count = 0;
  int64_t first = 0;
  if (ReadMeshHeader(mesh, &count, &first) && count < 0) {
    SetDataFault(why, "its batch count is %d", count);
    return false;
  }
  return ValidateMesh(mesh, nullptr, why);
}

/// Mesh i of the container resource id.
bool CheckContainedMesh(int32_t id, Extent container, int32_t i) {
  DataFault why = {};
  if (CheckGameMesh(ContainerEntryBounded(container, i), &why)) return true;
  char where[48];
  std::snprintf(where, sizeof where, "mesh %d of resource %d", i, id);
  return Damaged(ArchiveOf(id), where, why);
}

/// A container of meshes: its table, at least one mesh, and the meshes the game draws (for
/// the ball meshes: one per ball kind, then the launcher as the last entry).
bool CheckMeshContainer(int32_t id) {
  Extent container = ResourceBytes(id);
  DataFault why = {};
  if (!CheckContainer(container, &why)) return DamagedResource(id, why);
  const int32_t n = ContainerCount(container);
  if (n <= 0) {
    SetDataFault(&why, "it holds no meshes");
    return DamagedResource(id, why);
  }
  if (id == ResBallShadows) return CheckContainedMesh(id, container, 0);
  for (int32_t i = 0; i <= n - 2 && i < BallKindCount; ++i)
    if (!CheckContainedMesh(id, container, i)) return false;
  return CheckContainedMesh(id, container, n - 1);
}

bool CheckMesh(int32_t id) {
  DataFault why = {};
  return CheckGameMesh(ResourceBytes(id), &why) || DamagedResource(id, why);
}

/// A texture source: its images, added to the slots all textures take.
bool CheckTexture(const char* name, int32_t id, Extent source, uint32_t flags, int32_t* slots) {
  DataFault why = {};
  int32_t images = 0;
  if (!ValidateTextureSource(source, flags, &images, &why)) {
    if (id < 0) return Damaged(name, "", why);
    return DamagedResource(id, why);
  }
  *slots += images;
  return true;
}

bool CheckArchives() {
  for (int32_t id = 0; id < ResourceIdCount; ++id) {
    Extent archive = {};
    if (FindResourceEntry(id, &archive) < 0) {
      int32_t file = 0, entry = 0;
      ResourceLocation(id, &file, &entry);
      DataFault why = {};
      SetDataFault(&why, "resource %d (its entry %d) is missing: it holds %d entries", id, entry,
                   ContainerCount(archive));
      return Damaged(ArchiveOf(id), "", why);
    }
  }
  int32_t slots = 0;
  DataFault why = {};
  if (!CheckMeshContainer(ResBallMeshes) || !CheckMeshContainer(ResBallShadows) ||
      !CheckMesh(ResFieldMesh) || !CheckMesh(ResFieldShadow) ||
      !CheckTexture(nullptr, ResBallTexture, ResourceBytes(ResBallTexture), 0x301, &slots) ||
      !CheckTexture(nullptr, ResFieldTexture, ResourceBytes(ResFieldTexture), 0x301, &slots) ||
      !CheckTexture(nullptr, ResParticleTexture, ResourceBytes(ResParticleTexture), 0x101, &slots))
    return false;
  if (!CheckCollisionMesh(ResourceBytes(ResCollisionMesh), &why))
    return DamagedResource(ResCollisionMesh, why);
  // The bank is checked on the bytes the sound system reads: a sound's chunk walk may go on
  // past its own entry.
  if (!CheckSoundBank(GetResource(ResSoundBank), &why)) return DamagedResource(ResSoundBank, why);

  char fontPath[DataPathCapacity];
  LoadedFile font = {};
  if (!DataFilePath(FontFileName, fontPath)) {
    NoteFailure("the data folder's path is too long");
    return false;
  }
  if (!ReadWholeFile(fontPath, 16, &font)) return false;
  bool fontSound = CheckTexture(FontFileName, -1, LoadedExtent(font), 0x101, &slots);
  FreeLoadedFile(&font);
  if (!fontSound) return false;
  if (slots > TextureSlotCapacity) {
    NoteFailure("the textures of the data hold %d images, more than the %d texture slots", slots,
                TextureSlotCapacity);
    return false;
  }
  return true;
}

}  // namespace

bool CheckGameData() {
  if (!LoadArchives()) return false;
  bool sound = CheckArchives();
  UnloadArchives();
  return sound;
}

bool CheckLoadedGameData() { return CheckArchives(); }
