// The mesh format: a header and a list of triangle-strip batches, each with its own device
// state commands, an optional material and an optional highlight-coordinate layout. Reading a
// batch checks that everything it refers to lies inside the mesh's bytes.
#pragma once
#include <cstdint>

#include "resource/extent.h"

/// Sizes of the fixed parts.
inline constexpr int32_t MeshHeaderBytes = 16;
inline constexpr int32_t MeshBatchHeaderBytes = 16;
inline constexpr int32_t MeshCommandBytes = 8;
inline constexpr int32_t MeshMaterialBytes = 68;
inline constexpr int32_t MeshHighlightBytes = 11;

/// Bits of a batch's flags byte.
enum MeshBatchFlags : uint8_t {
  MeshBatchMaterial = 0x1,   ///< a material follows the commands
  MeshBatchHighlight = 0x2,  ///< a highlight layout follows (after the material when both)
};

/// One state command of a batch.
struct MeshCommand {
  int8_t stage;    ///< negative: a render state; 0..7: a texture stage
  uint16_t state;  ///< the state number; 0 with a stage binds a texture
  uint32_t value;  ///< the value, or for a binding a signed slot index into the group
};

/// One batch as read, with offsets from the mesh's first byte.
struct MeshBatch {
  int64_t offset;             ///< the batch's first byte
  uint32_t batchSize;         ///< from this batch to the next
  uint16_t vertexFormat;      ///< vertex-format code of the vertices
  int32_t commandCount;       ///< commands at commands, 8 bytes each
  uint8_t flags;              ///< MeshBatchFlags
  int64_t commands;           ///< first command
  int64_t material;           ///< the material, -1 when none
  int64_t highlight;          ///< the highlight layout, -1 when none
  uint16_t highlightStride;   ///< bytes from one vertex to the next for the highlight pass
  uint8_t highlightNormal;    ///< byte offset of the normal in a vertex
  uint8_t highlightTexCoord;  ///< byte offset of the highlight coordinate in a vertex
  int64_t vertices;           ///< the first vertex
  int32_t vertexCount;        ///< strip vertices
  int32_t vertexStride;       ///< bytes per vertex of vertexFormat (0: no position)
};

/// The batch count of a mesh (0 or less draws nothing); fails when the header is not inside.
bool ReadMeshHeader(Extent mesh, int32_t* batchCount, int64_t* firstBatch);

/// Reads the batch at offset. False when its header, commands, material, highlight layout,
/// vertices or any highlight normal or coordinate lie outside mesh, or its vertex count is
/// negative. The material's position is rounded up to a multiple of 16 in memory.
bool ReadMeshBatch(Extent mesh, int64_t offset, MeshBatch* out);

/// Command i of a batch read by ReadMeshBatch.
MeshCommand MeshBatchCommand(Extent mesh, const MeshBatch& batch, int32_t i);

/// The offset of the batch after batch; false when it cannot follow (a batch size below the
/// 16-byte header).
bool NextMeshBatch(const MeshBatch& batch, int64_t* next);

/// Checks a whole mesh as drawing walks it: every batch inside its bytes. batches (when given)
/// receives the batch count read (0 for a count of 0 or less).
bool ValidateMesh(Extent mesh, int32_t* batches);
