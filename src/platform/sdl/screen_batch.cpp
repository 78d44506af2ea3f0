// SDL backend: gathering pre-transformed strips for one draw.
#include "platform/sdl/screen_batch.h"

#include <cmath>
#include <cstring>

namespace gl {

namespace {

/// Join vertices a strip may need in front of it.
constexpr uint32_t MostJoinVertices = 3;

void CopyGathered(ScreenBatch* b, uint32_t from) {
  const uint32_t size = GatheredStride(b->stride);
  std::memcpy(b->data + static_cast<size_t>(b->count) * size,
              b->data + static_cast<size_t>(from) * size, size);
  ++b->count;
}

}  // namespace

void GatherScreenVertex(uint8_t* out, const uint8_t* vertex, uint32_t stride) {
  float p[4];
  std::memcpy(p, vertex, sizeof p);
  float w = p[3] > 0 && std::isfinite(p[3]) ? 1.0f / p[3] : 1.0f;
  if (!std::isfinite(w)) w = 1.0f;
  const float homogeneous[4] = {p[0] * w, p[1] * w, p[2] * w, w};
  std::memcpy(out, homogeneous, sizeof homogeneous);
  std::memcpy(out + GatheredPositionBytes, vertex, stride);
}

bool ScreenBatchTakes(const ScreenBatch& b, uint32_t format, uint32_t stride, uint32_t n) {
  if (b.count > 0 && b.format != format) return false;
  const uint64_t needed = uint64_t{b.count} + n + MostJoinVertices;
  return needed * GatheredStride(stride) <= ScreenBatchBytes;
}

void ScreenBatchAdd(ScreenBatch* b, uint32_t format, const uint8_t* vertices, uint32_t stride,
                    const uint16_t* indices, uint32_t n) {
  const uint32_t size = GatheredStride(stride);
  auto gather = [&](uint32_t i) {
    const uint32_t v = indices ? indices[i] : i;
    GatherScreenVertex(b->data + static_cast<size_t>(b->count) * size,
                       vertices + static_cast<size_t>(v) * stride, stride);
    ++b->count;
  };
  if (b->count == 0) {
    b->format = format;
    b->stride = stride;
  } else {
    // The last vertex again and this strip's first, twice when the strip would otherwise
    // start on an odd vertex.
    CopyGathered(b, b->count - 1);
    gather(0);
    if (b->count % 2 == 1) gather(0);
  }
  for (uint32_t i = 0; i < n; ++i) gather(i);
}

}  // namespace gl
