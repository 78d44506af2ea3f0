// SDL backend: pre-transformed strips (the overlay's glyphs, fills and frames) gathered while
// the device state stays as it is, to be drawn as one strip. Each strip is joined to the one
// before by repeating that one's last vertex and its own first, once more when needed so that
// it starts on an even vertex. The joins make only triangles with two equal corners, which
// cover nothing, and every strip's own triangles keep their corners in their own order, so
// GL draws exactly the triangles the separate draws would have drawn, in the same order.
#pragma once
#include <cstdint>

namespace gl {

/// Bytes of gathered vertices a batch holds at most.
inline constexpr uint32_t ScreenBatchBytes = 128 * 1024;

/// Bytes in front of each gathered vertex: its position made homogeneous.
inline constexpr uint32_t GatheredPositionBytes = 16;

/// Strips waiting to be drawn together.
struct ScreenBatch {
  uint32_t format;  ///< vertex format of the strips (FvfXyzRhw positions)
  uint32_t stride;  ///< bytes of one given vertex
  uint32_t count;   ///< vertices gathered; 0: the batch is empty
  uint8_t data[ScreenBatchBytes];
};

/// Bytes of one gathered vertex of a format whose vertices take stride bytes.
inline constexpr uint32_t GatheredStride(uint32_t stride) { return GatheredPositionBytes + stride; }

/// Writes the gathered form of one pre-transformed vertex: its position x, y, z, 1/w made
/// homogeneous (x w, y w, z w, w), so that GL interpolates with perspective, then the vertex
/// as given.
void GatherScreenVertex(uint8_t* out, const uint8_t* vertex, uint32_t stride);

/// Whether the batch takes a strip of n (at least 3) vertices of this format as it stands.
bool ScreenBatchTakes(const ScreenBatch& batch, uint32_t format, uint32_t stride, uint32_t n);

/// Gathers a strip of n vertices: vertices[indices[i]], or vertices[i] without indices.
void ScreenBatchAdd(ScreenBatch* batch, uint32_t format, const uint8_t* vertices, uint32_t stride,
                    const uint16_t* indices, uint32_t n);

}  // namespace gl
