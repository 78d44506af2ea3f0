// The mesh format: a header and a list of triangle-strip batches, each with its own device
// state commands, an optional material and an optional highlight-coordinate layout. Reading a
// batch checks that everything it refers to lies inside the mesh's bytes, and the one walk
// over the batches that drawing and validation share checks how batches follow each other.
#pragma once
#include <cstdint>

#include "resource/data_fault.h"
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

/// Reads the batch at offset. False (with a phrase in why, as "runs past its entry") when its
/// header, commands, material, highlight layout or vertices lie outside mesh, its vertex count
/// is negative, its vertex format has no position (no device draws it), its highlight layout
/// does not fit its vertices (the layout's stride is the vertex size and the normal and the
/// coordinate lie inside a vertex), or its vertices start before the end of its header,
/// commands, material or layout (the highlight pass writes into the vertices). The material's
/// position is rounded up to a multiple of 16 in memory.
bool ReadMeshBatch(Extent mesh, int64_t offset, MeshBatch* out, DataFault* why = nullptr);

/// Command i of a batch read by ReadMeshBatch.
MeshCommand MeshBatchCommand(Extent mesh, const MeshBatch& batch, int32_t i);

/// The offset of the batch after batch; false when it cannot follow (a batch size below the
/// 16-byte header).
bool NextMeshBatch(const MeshBatch& batch, int64_t* next);

/// The walk over a mesh's batches in drawing order.
struct MeshWalk {
  Extent mesh;
  int32_t count;   ///< batches to walk: 0 for a count of 0 or less
  int32_t done;    ///< batches handed out so far
  int64_t offset;  ///< where the next batch starts
};

/// What one step of a walk found.
enum class MeshStep { Batch, End, Damaged };

/// Starts a walk; false (with why) when the mesh has no whole header.
bool BeginMeshWalk(Extent mesh, MeshWalk* walk, DataFault* why);

/// The next batch into out (Batch), the end of the mesh (End), or a damaged batch (Damaged,
/// with "batch N ..." in why). Every batch but the last also holds its vertices before the next
/// batch starts: batches follow each other and never share bytes.
MeshStep StepMeshWalk(MeshWalk* walk, MeshBatch* out, DataFault* why);

/// Walks a whole mesh as drawing walks it: true when every batch would be drawn. batches (when
/// given) receives the batch count read (0 for a count of 0 or less); why the fault.
bool ValidateMesh(Extent mesh, int32_t* batches, DataFault* why = nullptr);
