// The encoder's blocks decode through the game's own decompressor to the bytes given, for
// random, repetitive and adversarial inputs, and copies beat literal-only coding.
#include "format/lz_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "resource/decompress.h"

namespace {

/// Decodes block with DecompressBlock, bounded by the block's own size.
Bytes Decode(Bytes block) {
  Extent e{block.data(), static_cast<int32_t>(block.size())};
  int32_t size = CompressedBlockSize(e);
  EXPECT_GE(size, 0);
  uint8_t* out = DecompressBlock(nullptr, e);
  EXPECT_NE(out, nullptr);
  if (!out) return {};
  Bytes result(out, out + size);
  std::free(out);
  return result;
}

/// A deterministic byte source.
struct Lcg {
  uint32_t state;
  uint8_t Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  }
};

Bytes Random(size_t n, uint32_t seed, int alphabet) {
  Lcg r{seed};
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(r.Next() % alphabet);
  return b;
}

Bytes Repeat(const Bytes& pattern, size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = pattern[i % pattern.size()];
  return b;
}

struct Case {
  const char* name;
  Bytes data;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {0x42}});
  cases.push_back({"two equal bytes", {7, 7}});
  cases.push_back({"random", Random(5000, 1, 256)});
  cases.push_back({"random small alphabet", Random(20000, 2, 3)});
  cases.push_back({"long run (longer than one long copy)", Bytes(200000, 0)});
  cases.push_back({"run of exactly 256 and 257", Repeat({1}, 256)});
  cases.push_back({"run of 257", Repeat({1}, 257)});
  cases.push_back({"period 3 (overlapping copies)", Repeat({1, 2, 3}, 10000)});
  cases.push_back({"period 256 (farthest copy)", Repeat(Random(256, 3, 256), 3000)});
  cases.push_back({"period 257 (just out of the window)", Repeat(Random(257, 4, 256), 3000)});
  // Patterns that sit at the window's edge and at the copy-length boundaries.
  Bytes edges;
  for (int len : {2, 3, 255, 256, 257, 511, 512, 65535, 65536, 65537}) {
    Bytes r = Random(256, static_cast<uint32_t>(len), 256);
    edges.insert(edges.end(), r.begin(), r.end());
    for (int i = 0; i < len; ++i) edges.push_back(edges[edges.size() - 256]);
  }
  cases.push_back({"copy lengths at the form boundaries", edges});
  // Text-like input with many short matches.
  std::string text;
  for (int i = 0; i < 400; ++i) text += "the ball bounces " + std::to_string(i * 37 % 101) + "; ";
  cases.push_back({"text", Bytes(text.begin(), text.end())});
  return cases;
}

TEST(LzEncoder, RoundTripsThroughTheGamesDecoder) {
  for (LzMatching m : {LzMatching::Literal, LzMatching::Greedy, LzMatching::Lazy}) {
    for (const Case& c : Cases()) {
      Bytes block = CompressBlock(c.data, m);
      ASSERT_GE(block.size(), CompressedHeaderSize);
      EXPECT_EQ(Decode(block), c.data) << c.name << " matching " << static_cast<int>(m);
    }
  }
}

TEST(LzEncoder, CopiesShrinkRepetitiveInputAndRandomInputStaysNearLiteralSize) {
  const Bytes run(100000, 9);
  EXPECT_LT(CompressBlock(run).size(), 100000 / 1000 + 16);
  const Bytes period = Repeat({1, 2, 3, 4, 5}, 100000);
  EXPECT_LT(CompressBlock(period).size(), 200u);
  const Bytes random = Random(10000, 5, 256);
  EXPECT_LE(CompressBlock(random).size(), CompressBlock(random, LzMatching::Literal).size());
  // Lazy matching never loses much against greedy and helps on text.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "abcde" + std::to_string(i % 7) + "bcdefg";
  Bytes t(text.begin(), text.end());
  EXPECT_LE(CompressBlock(t, LzMatching::Lazy).size(), CompressBlock(t, LzMatching::Greedy).size());
}

TEST(LzEncoder, LiteralOnlyBlockHasTheExactSizeOfItsGroups) {
  const Bytes data = Random(17, 6, 256);
  // 17 literals: three control bytes, 17 bytes, after the 8-byte header.
  EXPECT_EQ(CompressBlock(data, LzMatching::Literal).size(), 8u + 3u + 17u);
}

}  // namespace
