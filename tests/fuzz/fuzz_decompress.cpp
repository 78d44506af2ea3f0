// Fuzzes the block decoder, with its own buffer and with a caller's buffer of exactly the
// decoded size.
#include <cstdlib>

#include "fuzz_support.h"
#include "resource/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBlock block(data, size);
  const int32_t claimed = CompressedBlockSize(block.extent());
  // Claims the stream could fill are decoded up to 64 KiB; larger ones only slow the run down.
  if (claimed > (1 << 16) &&
      claimed <= (static_cast<int64_t>(size) - 8) * DecodedBytesPerStreamByte)
    return 0;
  uint8_t* own = DecompressBlock(nullptr, block.extent());
  if (own && claimed > 0) FUZZ_EXPECT(own[claimed - 1] == own[claimed - 1]);
  if (claimed > 0 && claimed <= (1 << 16)) {
    auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(claimed)));
    uint8_t* into = DecompressBlock(buffer, block.extent());
    FUZZ_EXPECT((into != nullptr) == (own != nullptr));
    if (own && into) FUZZ_EXPECT(std::memcmp(own, into, static_cast<size_t>(claimed)) == 0);
    std::free(buffer);
  }
  std::free(own);
  return 0;
}
