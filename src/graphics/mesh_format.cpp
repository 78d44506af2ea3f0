// Bounded reading of meshes: the header, each batch and what it refers to.
#include "graphics/mesh_format.h"

#include "platform/device_constants.h"

namespace {

/// offset moved up so that mesh.data + offset is a multiple of 16.
int64_t AlignUp16(Extent mesh, int64_t offset) {
  // The address in memory is rounded, not the offset. With data at 0x1008 and offset 16, the
  // address is 0x1018, so 8 is added and the result is 24. The outer mask turns a step of 16 into
  // 0 for an address already aligned.
  uintptr_t address = reinterpret_cast<uintptr_t>(mesh.data) + static_cast<uintptr_t>(offset);
  return offset + static_cast<int64_t>((16 - (address & 15u)) & 15u);
}

}  // namespace

// The count is passed on as stored, even when negative, and the first batch's offset is not
// checked here; BeginMeshWalk and ReadMeshBatch deal with them.
bool ReadMeshHeader(Extent mesh, int32_t* batchCount, int64_t* firstBatch) {
  if (!ExtentHas(mesh, 0, MeshHeaderBytes)) return false;
  *batchCount = LoadI32(mesh.data + 8);
  *firstBatch = LoadU32(mesh.data + 12);
  return true;
}

// The batch is built in a local copy and handed over only after every check has passed, so out is
// unchanged on failure.
bool ReadMeshBatch(Extent mesh, int64_t offset, MeshBatch* out, DataFault* why) {
  if (!ExtentHas(mesh, offset, MeshBatchHeaderBytes)) {
    SetDataFault(why, "runs past its entry");
    return false;
  }
  const uint8_t* p = mesh.data + offset;
  MeshBatch b = {};
  b.offset = offset;
  b.batchSize = LoadU32(p);
  b.vertexFormat = LoadU16(p + 4);
  b.commandCount = p[6];
  b.flags = p[7];
  b.vertexCount = LoadI16(p + 12);
  // The stored distance counts 16-byte units from the batch's start: 8 means 128 bytes. It is
  // signed, and a negative one is refused by the comparison with end below.
  b.vertices = offset + 16 * static_cast<int64_t>(LoadI16(p + 14));
  b.commands = offset + MeshBatchHeaderBytes;
  b.material = -1;
  b.highlight = -1;
  int64_t end = b.commands + static_cast<int64_t>(MeshCommandBytes) * b.commandCount;
  if (!ExtentHas(mesh, b.commands, end - b.commands)) {
    SetDataFault(why, "runs past its entry with its %d commands", b.commandCount);
    return false;
  }
  // Only a material or layout moves end up to the aligned position; without them vertices may
  // follow the commands directly. For a batch at offset 0 of an aligned mesh, 3 commands end at
  // 40, the material takes 48 to 116 and the layout 116 to 127, so vertices can start at 128.
  int64_t at = AlignUp16(mesh, end);
  if (b.flags & MeshBatchMaterial) {
    if (!ExtentHas(mesh, at, MeshMaterialBytes)) {
      SetDataFault(why, "runs past its entry with its material");
      return false;
    }
    b.material = at;
    at += MeshMaterialBytes;
    end = at;
  }
  if (b.flags & MeshBatchHighlight) {
    if (!ExtentHas(mesh, at, MeshHighlightBytes)) {
      SetDataFault(why, "runs past its entry with its highlight layout");
      return false;
    }
    // The layout follows the material without further alignment, which is why its 16-bit field is
    // read through LoadU16.
    b.highlight = at;
    b.highlightStride = LoadU16(mesh.data + at + 4);
    b.highlightNormal = mesh.data[at + 7];
    b.highlightTexCoord = mesh.data[at + 10];
    end = at + MeshHighlightBytes;
  }
  if (b.vertexCount < 0) {
    SetDataFault(why, "has %d vertices", b.vertexCount);
    return false;
  }
  // The stride comes from the vertex format rather than from the batch, and a stride of 0 would
  // make the size check below pass for any count.
  b.vertexStride = VertexFormatLayout(b.vertexFormat).stride;
  if (b.vertexStride == 0) {
    SetDataFault(why, "has vertex format 0x%x, which has no position", b.vertexFormat);
    return false;
  }
  const int64_t bytes = static_cast<int64_t>(b.vertexStride) * b.vertexCount;
  if (!ExtentHas(mesh, b.vertices, bytes)) {
    SetDataFault(why, "runs past its entry with its %d vertices", b.vertexCount);
    return false;
  }
  if (b.vertices < end) {
    SetDataFault(why,
                 "has vertices that start before the end of its header, commands, "
                 "material or layout");
    return false;
  }
  // The normal takes 12 bytes and the coordinate 4. In a 32-byte vertex they can start no later
  // than 20 and 28.
  if (b.highlight >= 0 &&
      (b.highlightStride != b.vertexStride || b.highlightNormal + 12 > b.vertexStride ||
       b.highlightTexCoord + 4 > b.vertexStride)) {
    SetDataFault(why,
                 "has a highlight layout (stride %u, normal at %u, coordinate at %u) that does "
                 "not fit its %d-byte vertices",
                 b.highlightStride, b.highlightNormal, b.highlightTexCoord, b.vertexStride);
    return false;
  }
  *out = b;
  return true;
}

// The index is not checked, so i must be from 0 to commandCount - 1. The first byte is signed:
// 0xFF gives stage -1, a render state.
MeshCommand MeshBatchCommand(Extent mesh, const MeshBatch& batch, int32_t i) {
  const uint8_t* p = mesh.data + batch.commands + static_cast<int64_t>(MeshCommandBytes) * i;
  return MeshCommand{static_cast<int8_t>(p[0]), LoadU16(p + 2), LoadU32(p + 4)};
}

bool NextMeshBatch(const MeshBatch& batch, int64_t* next) {
  if (batch.batchSize < static_cast<uint32_t>(MeshBatchHeaderBytes)) return false;
  *next = batch.offset + batch.batchSize;
  return true;
}

bool BeginMeshWalk(Extent mesh, MeshWalk* walk, DataFault* why) {
  *walk = MeshWalk{mesh, 0, 0, 0};
  if (!ExtentValid(mesh)) {
    SetDataFault(why, "there is no mesh");
    return false;
  }
  if (!ReadMeshHeader(mesh, &walk->count, &walk->offset)) {
    SetDataFault(why, "its %d bytes are shorter than a mesh header", mesh.size);
    return false;
  }
  // With a count of 0 the first step returns End, so a mesh without batches is valid.
  if (walk->count < 0) walk->count = 0;
  return true;
}

MeshStep StepMeshWalk(MeshWalk* walk, MeshBatch* out, DataFault* why) {
  if (walk->done >= walk->count) return MeshStep::End;
  const int32_t i = walk->done;
  MeshBatch b;
  if (!ReadMeshBatch(walk->mesh, walk->offset, &b, why)) {
    PrefixDataFault(why, "batch %d ", i);
    return MeshStep::Damaged;
  }
  // The last batch's size is not checked, as no batch is looked up from it.
  if (i + 1 < walk->count) {
    const int64_t vertexEnd = b.vertices + static_cast<int64_t>(b.vertexStride) * b.vertexCount;
    if (b.batchSize < static_cast<uint32_t>(MeshBatchHeaderBytes)) {
      SetDataFault(why, "batch %d has a size of %u, smaller than its header", i, b.batchSize);
      return MeshStep::Damaged;
    }
    if (vertexEnd > b.offset + b.batchSize) {
      SetDataFault(why, "batch %d has vertices that run past its %u bytes", i, b.batchSize);
      return MeshStep::Damaged;
    }
    // The result can be ignored because the size was checked above. Each move is at least 16 bytes
    // forward, so no batch is visited twice.
    NextMeshBatch(b, &walk->offset);
  }
  // A damaged batch returns before this, leaving the walk where it was, so another step reads the
  // same batch again.
  ++walk->done;
  *out = b;
  return MeshStep::Batch;
}

bool ValidateMesh(Extent mesh, int32_t* batches, DataFault* why) {
  MeshWalk walk;
  if (batches) *batches = 0;
  if (!BeginMeshWalk(mesh, &walk, why)) return false;
  // This is the header's count, and it stays set even when a later batch turns out to be damaged.
  if (batches) *batches = walk.count;
  MeshBatch b;
  MeshStep step;
  // The body is empty because each step does the checking; the loop ends at the first damaged
  // batch or at the end.
  while ((step = StepMeshWalk(&walk, &b, why)) == MeshStep::Batch) {
  }
  return step == MeshStep::End;
}
