// SDL backend: where the vertices of a draw live on the GL side. Vertices drawn again from the
// same address with the same bytes (a mesh drawn straight from its loaded file) are kept in a
// buffer object from their first draw on, so that GL does not copy them again; everything
// else (vertices built for one draw, or kept ones that have just changed) is written once
// into a stream buffer and drawn from there. The store belongs to the current GL context.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sdl/gl_internal.h"

namespace gl {

/// Where GL draws vertices from: a buffer object (0: client memory) and the byte offset of
/// the first vertex in it (with buffer 0, its address).
struct GlVertexPlace {
  GLuint buffer;
  uintptr_t offset;
};

/// Draws of fewer vertices than this are streamed rather than kept.
inline constexpr uint32_t KeptVertexMinimum = 16;

/// The place of bytes of vertex data at data: its kept copy when the same bytes were drawn
/// from this address before (made on the first draw, refreshed when the bytes changed and
/// then stayed), else a stream copy.
GlVertexPlace VertexStorePlace(const void* data, size_t bytes);

/// Reserves bytes in the stream and returns where to write them before the draw that reads
/// them; *out says where GL reads them.
void* VertexStoreStream(size_t bytes, GlVertexPlace* out);

/// Forgets the store's GL objects without deleting them (their context is gone).
void VertexStoreForget();

/// Deletes the store's GL objects (their context is still current) and empties it.
void VertexStoreRelease();

}  // namespace gl
