// The block decompressor.
#include "resource/decompress.h"

#include <cstdlib>

int32_t CompressedBlockSize(Extent block) {
  if (!ExtentHas(block, 0, 8)) return -1;
  return LoadI32(block.data);
}

uint8_t* DecompressBlock(uint8_t* output, Extent block) {
  if (!ExtentHas(block, 0, 8)) return nullptr;
  int32_t size = LoadI32(block.data);
  if (size > (static_cast<int64_t>(block.size) - 8) * DecodedBytesPerStreamByte) return nullptr;
  bool owned = output == nullptr;
  if (owned) {
    // One byte at least, so that an empty result is still a result.
    output = static_cast<uint8_t*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (!output) return nullptr;
  }
  if (size <= 0) return output;

  uint8_t ring[256] = {};
  const uint8_t* in = block.data + 8;
  const uint8_t* end = block.data + block.size;
  int32_t j = 0;
  unsigned w = 0;
  unsigned control = 0;
  int flagsLeft = 0;
  for (;;) {
    if (flagsLeft == 0) {
      if (in >= end) break;
      control = *in++;
      flagsLeft = 8;
    }
    bool copy = (control & 0x80) != 0;
    control <<= 1;
    --flagsLeft;
    if (!copy) {
      if (in >= end) break;
      uint8_t b = *in++;
      output[j++] = b;
      ring[w] = b;
      w = (w + 1) & 0xFF;
    } else {
      if (end - in < 2) break;
      unsigned p = in[0];
      int32_t length = in[1];
      in += 2;
      if (length == 0) {
        if (end - in < 2) break;
        length = in[0] | in[1] << 8;
        in += 2;
      }
      if (static_cast<int64_t>(j) + length + 1 > size) break;  // a copy past the end: damaged
      for (int32_t k = 0; k <= length; ++k) {
        uint8_t b = ring[(w + p) & 0xFF];
        output[j++] = b;
        ring[w] = b;
        w = (w + 1) & 0xFF;
      }
    }
    if (j == size) return output;
  }
  // Damaged: a copy past the decoded size or a stream that ends early.
  if (owned) std::free(output);
  return nullptr;
}
