// Bounded reading of meshes: the header, each batch and what it refers to.
#include "graphics/mesh_format.h"

#include "platform/device_constants.h"

namespace {

/// offset moved up so that mesh.data + offset is a multiple of 16.
int64_t AlignUp16(Extent mesh, int64_t offset) {
  uintptr_t address = reinterpret_cast<uintptr_t>(mesh.data) + static_cast<uintptr_t>(offset);
  return offset + static_cast<int64_t>((16 - (address & 15u)) & 15u);
}

}  // namespace

bool ReadMeshHeader(Extent mesh, int32_t* batchCount, int64_t* firstBatch) {
  if (!ExtentHas(mesh, 0, MeshHeaderBytes)) return false;
  *batchCount = LoadI32(mesh.data + 8);
  *firstBatch = LoadU32(mesh.data + 12);
  return true;
}

bool ReadMeshBatch(Extent mesh, int64_t offset, MeshBatch* out) {
  if (!ExtentHas(mesh, offset, MeshBatchHeaderBytes)) return false;
  const uint8_t* p = mesh.data + offset;
  MeshBatch b = {};
  b.offset = offset;
  b.batchSize = LoadU32(p);
  b.vertexFormat = LoadU16(p + 4);
  b.commandCount = p[6];
  b.flags = p[7];
  b.vertexCount = LoadI16(p + 12);
  b.vertices = offset + 16 * static_cast<int64_t>(LoadI16(p + 14));
  b.commands = offset + MeshBatchHeaderBytes;
  b.material = -1;
  b.highlight = -1;
  if (!ExtentHas(mesh, b.commands, static_cast<int64_t>(MeshCommandBytes) * b.commandCount))
    return false;
  int64_t at =
      AlignUp16(mesh, b.commands + static_cast<int64_t>(MeshCommandBytes) * b.commandCount);
  if (b.flags & MeshBatchMaterial) {
    if (!ExtentHas(mesh, at, MeshMaterialBytes)) return false;
    b.material = at;
    at += MeshMaterialBytes;
  }
  if (b.flags & MeshBatchHighlight) {
    if (!ExtentHas(mesh, at, MeshHighlightBytes)) return false;
    b.highlight = at;
    b.highlightStride = LoadU16(mesh.data + at + 4);
    b.highlightNormal = mesh.data[at + 7];
    b.highlightTexCoord = mesh.data[at + 10];
  }
  if (b.vertexCount < 0) return false;
  b.vertexStride = VertexFormatLayout(b.vertexFormat).stride;
  if (!ExtentHas(mesh, b.vertices, static_cast<int64_t>(b.vertexStride) * b.vertexCount))
    return false;
  if (b.highlight >= 0 && b.vertexCount > 0) {
    // The pass walks by its own stride; its last vertex is the furthest one.
    int64_t last = b.vertices + static_cast<int64_t>(b.highlightStride) * (b.vertexCount - 1);
    if (!ExtentHas(mesh, b.vertices + b.highlightNormal, 12) ||
        !ExtentHas(mesh, last + b.highlightNormal, 12) ||
        !ExtentHas(mesh, b.vertices + b.highlightTexCoord, 4) ||
        !ExtentHas(mesh, last + b.highlightTexCoord, 4))
      return false;
  }
  *out = b;
  return true;
}

MeshCommand MeshBatchCommand(Extent mesh, const MeshBatch& batch, int32_t i) {
  const uint8_t* p = mesh.data + batch.commands + static_cast<int64_t>(MeshCommandBytes) * i;
  return MeshCommand{static_cast<int8_t>(p[0]), LoadU16(p + 2), LoadU32(p + 4)};
}

bool NextMeshBatch(const MeshBatch& batch, int64_t* next) {
  if (batch.batchSize < static_cast<uint32_t>(MeshBatchHeaderBytes)) return false;
  *next = batch.offset + batch.batchSize;
  return true;
}

bool ValidateMesh(Extent mesh, int32_t* batches) {
  int32_t count = 0;
  int64_t offset = 0;
  if (batches) *batches = 0;
  if (!ReadMeshHeader(mesh, &count, &offset)) return false;
  if (count <= 0) return true;
  if (batches) *batches = count;
  for (int32_t i = 0; i < count; ++i) {
    MeshBatch b;
    if (!ReadMeshBatch(mesh, offset, &b)) return false;
    if (i + 1 < count && !NextMeshBatch(b, &offset)) return false;
  }
  return true;
}
