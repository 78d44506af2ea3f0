// Writing meshes: header (reserved, batch count, first batch offset), then each batch at a
// multiple of 16 with its commands, material, highlight layout and vertices.
#include "format/mesh_writer.h"

#include <stdexcept>

namespace {

void PutColor(ByteWriter* w, const DeviceColor& c) {
  w->F32(c.r);
  w->F32(c.g);
  w->F32(c.b);
  w->F32(c.a);
}

// Runs before any byte of the batch is written. Its limits also let WriteMesh narrow the command
// count to 8 bits and the vertex count to 16 without losing anything.
void CheckBatch(const MeshBatchData& b) {
  const VertexLayout layout = VertexFormatLayout(b.vertexFormat);
  if (layout.stride == 0) throw std::runtime_error("mesh batch: vertex format without position");
  if (b.commands.size() > 255) throw std::runtime_error("mesh batch: more than 255 commands");
  if (b.vertexCount < 0 || b.vertexCount > MeshMaxBatchVertices)
    throw std::runtime_error("mesh batch: vertex count out of range");
  if (b.vertices.size() != static_cast<size_t>(b.vertexCount) * static_cast<size_t>(layout.stride))
    throw std::runtime_error("mesh batch: vertex bytes do not match the format");
  if (b.highlight) {
    const HighlightLayoutData& h = *b.highlight;
    // The normal takes three floats and the coordinate one, and both must end inside the vertex:
    // with a stride of 32, normalOffset may be at most 20 and texCoordOffset at most 28.
    if (h.stride != layout.stride || h.normalOffset + 12 > h.stride ||
        h.texCoordOffset + 4 > h.stride)
      throw std::runtime_error("mesh batch: highlight layout outside the vertex");
  }
}

}  // namespace

Bytes WriteMesh(const std::vector<MeshBatchData>& batches) {
  ByteWriter w;
  w.Zeros(8);
  w.I32(static_cast<int32_t>(batches.size()));
  // The first batch follows the 16-byte header directly; this offset is written even when there
  // are no batches.
  w.U32(16);
  for (const MeshBatchData& b : batches) {
    CheckBatch(b);
    const size_t start = w.Size();  // a multiple of 16: the header and every batch are
    w.U32(0);                       // BatchSize, patched below
    w.U16(b.vertexFormat);
    w.U8(static_cast<uint8_t>(b.commands.size()));
    // Bit 0 announces a material and bit 1 a highlight layout; an absent part takes no space
    // below.
    w.U8(static_cast<uint8_t>((b.material ? 1 : 0) | (b.highlight ? 2 : 0)));
    w.U32(0);
    w.U16(static_cast<uint16_t>(b.vertexCount));
    w.U16(0);  // VertexOffset, patched below
    for (const MeshCommandData& c : b.commands) {
      w.U8(static_cast<uint8_t>(c.stage));
      w.U8(0);
      w.U16(c.state);
      w.U32(c.value);
    }
    w.Align(16);
    if (b.material) {
      // Four colours and the power take 68 bytes; a highlight layout adds 12, which makes 80.
      PutColor(&w, b.material->diffuse);
      PutColor(&w, b.material->ambient);
      PutColor(&w, b.material->specular);
      PutColor(&w, b.material->emissive);
      w.F32(b.material->power);
    }
    if (b.highlight) {
      w.Zeros(4);
      w.U16(b.highlight->stride);
      w.U8(0);
      w.U8(b.highlight->normalOffset);
      w.U16(0);
      w.U8(b.highlight->texCoordOffset);
      w.U8(0);
    }
    w.Align(16);
    // Counted in 16-byte units from the batch start. With three commands and a material only, 16 +
    // 24 is padded to 48, and 48 + 68 = 116 to 128, giving 8.
    const size_t vertexOffset = (w.Size() - start) / 16;
    if (vertexOffset > 0x7FFF)
      throw std::runtime_error("mesh batch: vertices too far from its start");
    w.PatchU16(start + 14, static_cast<uint16_t>(vertexOffset));
    w.Append(b.vertices);
    w.Align(16);
    // The size includes the trailing padding, so adding it to a batch's start gives the start of
    // the next batch.
    w.PatchU32(start, static_cast<uint32_t>(w.Size() - start));
  }
  return w.Take();
}
