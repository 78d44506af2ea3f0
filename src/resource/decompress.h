// The compressed block: a decoded size, then an LZ stream with 8 flags per control byte and a
// 256-byte history ring.
#pragma once
#include <cstdint>

#include "resource/extent.h"

/// The most decoded bytes one byte of a stream can give: a long copy takes 4 bytes (and a flag)
/// and gives at most 65536.
inline constexpr int64_t DecodedBytesPerStreamByte = 16384;

/// The decoded size stored in a block's header; -1 when the block is shorter than its header.
int32_t CompressedBlockSize(Extent block);

/// Decodes block. With output, the bytes go there (the caller guarantees room for the decoded
/// size); with none, an exact buffer is allocated with malloc and the caller frees it. Returns
/// the output, or none when the stream is damaged: a decoded size larger than the block's
/// stream can give (refused before anything is allocated), a copy reaching past the decoded
/// size, or a read past the end of block. Partial output is never returned; a buffer the decoder
/// allocated is freed.
uint8_t* DecompressBlock(uint8_t* output, Extent block);
