// What the fuzz targets share: the input copied to a 16-byte aligned, writable block (as the
// loader hands out files), and the game's graphics context started on the headless backend.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/main_loop.h"
#include "graphics/d3d_context.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_device.h"
#include "resource/extent.h"

/// The input in a block of its own, aligned and writable, of exactly its size (so that the
/// address sanitizer sees a read past its end).
class FuzzBlock {
 public:
  FuzzBlock(const uint8_t* data, size_t size)
      : memory_(static_cast<uint8_t*>(std::aligned_alloc(16, (size + 15) & ~size_t{15}))),
        size_(size) {
    if (size) std::memcpy(memory_, data, size);
  }
  ~FuzzBlock() { std::free(memory_); }
  FuzzBlock(const FuzzBlock&) = delete;
  FuzzBlock& operator=(const FuzzBlock&) = delete;
  Extent extent() const { return Extent{memory_, static_cast<int32_t>(size_)}; }

 private:
  uint8_t* memory_;
  size_t size_;
};

/// The game's graphics context with its window, display and device on the headless backend,
/// made once for the whole run.
inline CD3DContext* FuzzContext() {
  static CD3DContext* context = [] {
    HeadlessReset();
    CD3DContext* c = GetD3DContext();
    if (!c->CreateMainWindow(0, "CFuzzClass", "Kulo01", 0) || !c->InitDirectDraw() ||
        !c->CreateDevice())
      std::abort();
    return c;
  }();
  return context;
}

/// Stops the run on a broken promise between two readers (a sanitizer-style finding).
#define FUZZ_EXPECT(condition)      \
  do {                              \
    if (!(condition)) std::abort(); \
  } while (0)
