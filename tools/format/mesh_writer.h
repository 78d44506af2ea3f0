// Writer of the mesh format: a header, then batches of one triangle strip each, every batch
// with its device-state commands, an optional material and an optional highlight layout, all
// parts at the 16-byte positions the drawing expects.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "format/byte_writer.h"
#include "platform/platform_device.h"

/// One device-state command of a batch.
struct MeshCommandData {
  int8_t stage;    ///< negative: a render state; 0..7: a texture stage
  uint16_t state;  ///< the state number; 0 with a stage binds a texture
  uint32_t value;  ///< the value, or the texture slot within the drawn group
};

/// A render-state command.
inline MeshCommandData RenderStateCommand(uint32_t state, uint32_t value) {
  return MeshCommandData{-1, static_cast<uint16_t>(state), value};
}
/// A texture-stage-state command.
inline MeshCommandData StageStateCommand(int stage, uint32_t state, uint32_t value) {
  return MeshCommandData{static_cast<int8_t>(stage), static_cast<uint16_t>(state), value};
}
/// Binds slot (of the group passed to the draw) to stage; -1 binds none.
inline MeshCommandData TextureCommand(int stage, int32_t slot) {
  return MeshCommandData{static_cast<int8_t>(stage), 0, static_cast<uint32_t>(slot)};
}

/// Where the highlight pass finds a vertex's normal and writes its coordinate.
struct HighlightLayoutData {
  uint16_t stride;         ///< bytes from one vertex to the next
  uint8_t normalOffset;    ///< byte offset of the normal in a vertex
  uint8_t texCoordOffset;  ///< byte offset of the float that receives the coordinate
};

/// Bytes the writer gives a highlight layout (the drawing reads 11 of them).
inline constexpr size_t HighlightLayoutSize = 12;

/// One batch: a triangle strip with its states.
struct MeshBatchData {
  uint16_t vertexFormat = 0;               ///< VertexFormatBits of the vertices
  std::vector<MeshCommandData> commands;   ///< at most 255
  std::optional<DeviceMaterial> material;  ///< set before the strip is drawn
  std::optional<HighlightLayoutData> highlight;
  std::vector<uint8_t> vertices;  ///< vertexCount x the format's stride bytes
  int32_t vertexCount = 0;        ///< at most 32767
};

/// Longest strip of one batch.
inline constexpr int32_t MeshMaxBatchVertices = 32767;

/// The mesh of the batches, in order. Throws when a batch does not fit the format (too many
/// commands or vertices, vertex bytes that do not match the format, a highlight layout
/// outside the vertex).
Bytes WriteMesh(const std::vector<MeshBatchData>& batches);
