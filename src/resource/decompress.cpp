// The block decompressor.
#include "resource/decompress.h"

#include <cstdlib>
#include <cstring>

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

  // The history ring holds the last 256 bytes written, zeros before the first: a copy from
  // ring position p of the write position w reads the byte written 256 - p bytes back, so it
  // is read from the output itself (zeros before its start), all at once when the copy does
  // not reach into its own bytes.
  const uint8_t* in = block.data + 8;
  const uint8_t* end = block.data + block.size;
  int32_t j = 0;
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
      output[j++] = *in++;
    } else {
      if (end - in < 2) break;
      const int32_t back = 256 - in[0];
      int32_t length = in[1];
      in += 2;
      if (length == 0) {
        if (end - in < 2) break;
        length = in[0] | in[1] << 8;
        in += 2;
      }
      if (static_cast<int64_t>(j) + length + 1 > size) break;  // a copy past the end: damaged
      int32_t count = length + 1;
      int32_t from = j - back;
      for (; from < 0 && count > 0; ++from, --count) output[j++] = 0;
      // A copy reaching into its own bytes repeats the back bytes before it: the run written
      // so far from the start of the copy is the pattern, twice as long after each step.
      while (count > 0) {
        const int32_t n = count < j - from ? count : j - from;
        std::memcpy(output + j, output + from, static_cast<size_t>(n));
        j += n;
        count -= n;
      }
    }
    if (j == size) return output;
  }
  // Damaged: a copy past the decoded size or a stream that ends early.
  if (owned) std::free(output);
  return nullptr;
}
