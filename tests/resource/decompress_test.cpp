// The block decompressor: literals, short and long copies, overlapping copies, the decoded
// size as a hard limit, and streams cut short by the end of their block.
#include "resource/decompress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A block of decoded size `size` with the given stream, in a heap buffer of exactly its own
// length so that a read past its end is caught by the address sanitizer.
std::unique_ptr<uint8_t[]> Block(int32_t size, const Bytes& stream, Extent* extent) {
  const size_t n = 8 + stream.size();
  std::unique_ptr<uint8_t[]> block(new uint8_t[n]);
  for (int i = 0; i < 4; ++i)
    block[i] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
  std::memset(block.get() + 4, 0xEE, 4);  // reserved
  if (!stream.empty()) std::memcpy(block.get() + 8, stream.data(), stream.size());
  *extent = Extent{block.get(), static_cast<int32_t>(n)};
  return block;
}

// Decodes with the decoder's own buffer; an empty vector with ok = false on failure.
Bytes Decode(int32_t size, const Bytes& stream, bool* ok) {
  Extent e;
  auto block = Block(size, stream, &e);
  uint8_t* out = DecompressBlock(nullptr, e);
  *ok = out != nullptr;
  if (!out) return {};
  Bytes result(out, out + (size > 0 ? size : 0));
  std::free(out);
  return result;
}

Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }

struct DecodeCase {
  const char* name;
  int32_t size;
  Bytes stream;
  Bytes expected;
};

TEST(DecompressBlock, DecodesWellFormedStreams) {
  Bytes abc_pattern;  // "abc" repeated by an overlapping copy
  for (int i = 0; i < 12; ++i) abc_pattern.push_back(static_cast<uint8_t>("abc"[i % 3]));
  Bytes far_back;  // 256 literals 0..255, then P = 0 reaches all of them back
  Bytes far_stream;
  for (int g = 0; g < 32; ++g) {
    far_stream.push_back(0x00);
    for (int i = 0; i < 8; ++i) far_stream.push_back(static_cast<uint8_t>(g * 8 + i));
  }
  for (int i = 0; i < 256; ++i) far_back.push_back(static_cast<uint8_t>(i));
  far_stream.insert(far_stream.end(), {0x80, 0x00, 0x03});  // copy P = 0, L = 3: 4 bytes
  far_back.insert(far_back.end(), {0, 1, 2, 3});

  const DecodeCase cases[] = {
      {"eight literals",
       8,
       {0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68},
       {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}},
      {"literal then short copy", 5, {0x40, 0x61, 0xFF, 0x03}, Repeat(0x61, 5)},
      {"long copy of one byte", 2, {0x40, 0x7A, 0xFF, 0x00, 0x00, 0x00}, Repeat(0x7A, 2)},
      {"long copy of 1000 bytes", 1001, {0x40, 0x01, 0xFF, 0x00, 0xE7, 0x03}, Repeat(0x01, 1001)},
      {"overlapping pattern", 12, {0x10, 'a', 'b', 'c', 0xFD, 0x08}, abc_pattern},
      {"copy ends exactly at the size", 4, {0x40, 0x05, 0xFF, 0x02}, Repeat(0x05, 4)},
      // Flags left over in the final group, and bytes after the end, are never looked at.
      {"unused flags", 3, {0xFF & 0x1F, 'x', 'y', 'z', 0xFF, 0xFF}, {'x', 'y', 'z'}},
      {"copy from 256 back", 260, far_stream, far_back},
      // A copy at the very start reads the ring's initial zeros.
      {"zero ring", 3, {0x80, 0x10, 0x02}, Repeat(0x00, 3)},
      // A copy from before the start into the first bytes, then into its own.
      {"zeros, then written bytes", 6, {0x20, 'a', 'b', 0xFD, 0x03}, {'a', 'b', 0, 'a', 'b', 0}},
  };
  for (const DecodeCase& c : cases) {
    bool ok = false;
    EXPECT_EQ(Decode(c.size, c.stream, &ok), c.expected) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
}

TEST(DecompressBlock, EmptyOrNegativeSizeReadsNoStream) {
  for (int32_t size : {0, -5}) {
    Extent e;
    auto block = Block(size, {}, &e);  // the header alone: any stream read would overrun
    uint8_t* own = DecompressBlock(nullptr, e);
    EXPECT_NE(own, nullptr) << size;
    std::free(own);
    uint8_t buffer[1] = {0x5A};
    EXPECT_EQ(DecompressBlock(buffer, e), buffer) << size;
    EXPECT_EQ(buffer[0], 0x5A);
  }
}

TEST(DecompressBlock, DamagedStreamsFail) {
  const DecodeCase cases[] = {
      {"copy one byte past the size", 4, {0x40, 0x05, 0xFF, 0x03}, {}},
      {"long copy past the size", 100, {0x40, 0x05, 0xFF, 0x00, 0x00, 0x01}, {}},
      {"copy past the size later on", 6, {0x60, 0x05, 0xFF, 0x02, 0xFF, 0x02}, {}},
      {"no stream at all", 1, {}, {}},
      {"ends after the control byte", 2, {0x00}, {}},
      {"ends among literals", 8, {0x00, 0x61, 0x62, 0x63}, {}},
      {"ends before the next control byte", 9, {0x00, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
      {"ends inside a short copy", 5, {0x40, 0x61, 0xFF}, {}},
      {"ends inside a long copy", 5, {0x40, 0x61, 0xFF, 0x00, 0x02}, {}},
  };
  for (const DecodeCase& c : cases) {
    bool ok = true;
    Decode(c.size, c.stream, &ok);
    EXPECT_FALSE(ok) << c.name;
  }
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its runtime defines them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
size_t LargestAllocation = 0;
void NoteAllocation(const volatile void*, size_t size) {
  if (size > LargestAllocation) LargestAllocation = size;
}
void NoteFree(const volatile void*) {}
#endif

TEST(DecompressBlock, ADecodedSizeBeyondWhatTheStreamCanGiveIsRefusedBeforeAllocating) {
  // Eight long copies of 65536 bytes in one group: 33 bytes of stream give 524288 bytes, close
  // to the most a stream can give.
  Bytes most = {0xFF};
  for (int i = 0; i < 8; ++i) most.insert(most.end(), {0xFF, 0x00, 0xFF, 0xFF});
  bool ok = false;
  EXPECT_EQ(Decode(8 * 65536, most, &ok).size(), 8u * 65536u);
  EXPECT_TRUE(ok);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
  for (int32_t claim : {0x7FFFFFFF, static_cast<int32_t>(33 * DecodedBytesPerStreamByte + 1)}) {
    LargestAllocation = 0;
    Decode(claim, most, &ok);
    EXPECT_FALSE(ok) << claim;
    EXPECT_LT(LargestAllocation, 4096u) << claim;
  }
  __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#endif
}

TEST(DecompressBlock, CallersBufferIsUsedAndNeverFreed) {
  Extent e;
  auto block = Block(5, {0x40, 0x61, 0xFF, 0x03}, &e);
  uint8_t buffer[6] = {0, 0, 0, 0, 0, 0xCC};
  EXPECT_EQ(DecompressBlock(buffer, e), buffer);
  EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{0x61, 0x61, 0x61, 0x61, 0x61, 0xCC}));

  // A damaged stream fails; the buffer stays the caller's (the sanitizer would catch a free).
  auto bad = Block(4, {0x40, 0x61, 0xFF, 0x03}, &e);
  EXPECT_EQ(DecompressBlock(buffer, e), nullptr);
}

TEST(DecompressBlock, HeaderMustFitTheBlock) {
  uint8_t header[7] = {1, 0, 0, 0, 0, 0, 0};
  uint8_t buffer[1];
  EXPECT_EQ(DecompressBlock(nullptr, Extent{header, 7}), nullptr);
  EXPECT_EQ(DecompressBlock(buffer, Extent{header, 7}), nullptr);
  EXPECT_EQ(DecompressBlock(nullptr, Extent{nullptr, 0}), nullptr);
  EXPECT_EQ(CompressedBlockSize(Extent{header, 7}), -1);
  Extent e;
  auto block = Block(1234, {}, &e);
  EXPECT_EQ(CompressedBlockSize(e), 1234);
}

}  // namespace
