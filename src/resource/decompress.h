// The compressed block: a decoded size, then an LZ stream with 8 flags per control byte and a
// 256-byte history ring.
#pragma once
#include <cstdint>

#include "resource/extent.h"

/// The decoded size stored in a block's header; -1 when the block is shorter than its header.
int32_t CompressedBlockSize(Extent block);

/// Decodes block. With output, the bytes go there (the caller guarantees room for the decoded
/// size); with none, an exact buffer is allocated with malloc and the caller frees it. Returns
/// the output, or none when the stream is damaged: a copy reaching past the decoded size, or a
/// read past the end of block. Partial output is never returned; a buffer the decoder
/// allocated is freed.
uint8_t* DecompressBlock(uint8_t* output, Extent block);
