// Encoder of the compressed block: the decoded size, a reserved word, then an LZ stream of
// groups (a control byte whose bits, most significant first, mark the next up to 8 items as
// literal bytes or copies from the last 256 bytes written).
#pragma once
#include <cstdint>

#include "format/byte_writer.h"

/// How hard the encoder looks for copies.
enum class LzMatching {
  Literal,  ///< no copies at all: every byte a literal (the baseline for comparisons)
  Greedy,   ///< always the longest copy at the current position
  Lazy,     ///< a literal first when the next position has a longer copy
};

/// Bytes of a block's header before the stream.
inline constexpr size_t CompressedHeaderSize = 8;
/// Farthest a copy reaches back: the history ring's size.
inline constexpr int32_t LzWindow = 256;
/// Longest copy of one item (the 16-bit length plus one).
inline constexpr int32_t LzMaxCopy = 65536;
/// Longest copy of the 2-byte form (its length byte plus one).
inline constexpr int32_t LzMaxShortCopy = 256;

/// The block holding data (at most 2^31 - 1 bytes; throws beyond that).
Bytes CompressBlock(const uint8_t* data, size_t size, LzMatching matching = LzMatching::Lazy);
inline Bytes CompressBlock(const Bytes& data, LzMatching matching = LzMatching::Lazy) {
  return CompressBlock(data.data(), data.size(), matching);
}
