// Writer of the image format: 32-byte headers, 32-bit (blue, green, red, alpha) or 8-bit
// palettised pixels, images linked into chains by their next offsets, and archives of
// compressed chains (the texture resources).
#pragma once
#include <cstdint>
#include <vector>

#include "format/byte_writer.h"

/// Pixel formats of the image header.
enum ImagePixelFormat : uint8_t {
  ImageFormat32 = 1,  ///< 4 bytes a pixel: blue, green, red, alpha
  ImageFormat8 = 8,   ///< 1 byte a pixel, an index into 256 palette entries
};

/// Bytes of an image header; the readers refuse a smaller one.
inline constexpr uint32_t ImageHeaderSize = 32;

/// One image in memory.
struct Image {
  uint16_t width = 0;   ///< pixels
  uint16_t height = 0;  ///< pixels
  uint8_t format = ImageFormat32;
  std::vector<uint32_t> argb;     ///< format 32: width x height 0xAARRGGBB pixels, top row first
  std::vector<uint8_t> indices;   ///< format 8: width x height palette indices
  std::vector<uint32_t> palette;  ///< format 8: 256 0xAARRGGBB entries
};

/// A 32-bit image of the given pixels (width x height of them; throws otherwise).
Image MakeImage32(uint16_t width, uint16_t height, std::vector<uint32_t> argb);

/// A palettised image (width x height indices, at most 256 palette entries, padded to 256
/// with transparent black; throws otherwise).
Image MakeImage8(uint16_t width, uint16_t height, std::vector<uint8_t> indices,
                 std::vector<uint32_t> palette);

/// The images as one chain: each image's next offset leads to the following one, the last
/// one's is 0. Every image and its pixel data start at multiples of 16.
Bytes WriteImageChain(const std::vector<Image>& chain);

/// A texture resource of layout "archive of compressed chains": a container whose entries are
/// compressed blocks, each holding one chain.
Bytes WriteCompressedChainArchive(const std::vector<std::vector<Image>>& chains);

/// A texture resource of layout "one compressed chain".
Bytes WriteCompressedChain(const std::vector<Image>& chain);
