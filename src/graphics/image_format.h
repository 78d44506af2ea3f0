// The image format of textures and of the font file: chains of images with a 32-byte header,
// 32-bit BGRA or 8-bit palettised pixels; the walk over a texture source's entries and
// chains; and the analysis of a device format's channel masks with the pixel conversion.
#pragma once
#include <cstdint>

#include "platform/platform_display.h"
#include "resource/extent.h"

/// Bytes of an image header; an image whose HeaderSize is below this is rejected.
inline constexpr int32_t ImageHeaderBytes = 32;
/// Bytes of an image palette: 256 entries of blue, green, red, alpha.
inline constexpr int32_t ImagePaletteBytes = 1024;

/// Pixel formats of an image.
enum ImageFormatCode : uint8_t {
  ImageCode32 = 1,  ///< 4 bytes a pixel: blue, green, red, alpha
  ImageCode8 = 8,   ///< 1 byte a pixel: an index into the palette
};

/// One image's header; offsets are from the image's first byte.
struct ImageHeader {
  uint32_t headerSize;     ///< below 32: rejected
  uint16_t width, height;  ///< pixels
  uint8_t pixelFormat;     ///< ImageFormatCode
  uint32_t nextOffset;     ///< to the next image of the chain; 0 for the last
  uint32_t pixelsOffset;   ///< of the pixel rows
  uint32_t paletteOffset;  ///< of the palette (8-bit images)
};

/// Reads the header of the image at offset in entry. False when its 32 bytes are not inside.
bool ReadImageHeader(Extent entry, int64_t offset, ImageHeader* out);

/// True when the image at offset has a header of at least 32 bytes, a known pixel format,
/// and its pixel rows (and for 8-bit images its palette) inside entry.
bool ImageIsComplete(Extent entry, int64_t offset, const ImageHeader& header);

/// Receives one image of a chain (entry is the decompressed entry when compressed); returns
/// false to end the walk of this entry.
using ImageVisitor = bool (*)(Extent entry, int64_t offset, const ImageHeader& header,
                              void* context);

/// Walks the chain that starts at offset 0 of entry, calling visit for each image. False when
/// a header lies outside entry (the images before it were visited).
bool WalkImageChain(Extent entry, ImageVisitor visit, void* context);

/// Receives one entry of a texture source (decompressed when the flags say so); returns false
/// to stop the walk.
using EntryVisitor = bool (*)(Extent entry, void* context);

/// Walks the entries of a texture source per its TextureFlags: the archive's entries in order
/// (or the source itself), each decompressed when compressed (and kept for the next walk
/// over it until ForgetDecodedBlocks). False when the archive is damaged or an entry cannot
/// be decompressed.
bool WalkTextureEntries(Extent source, uint32_t flags, EntryVisitor visit, void* context);

/// Frees the compressed blocks the walks have decoded and kept for the next walk over the
/// same entries (a texture's count and upload decode each block once).
void ForgetDecodedBlocks();

/// Counts the images of a texture source as the table registers it (layout 1: every image of
/// every chain; layout 0: one per entry). -1 for a damaged source or an unknown layout.
int32_t CountTextureImages(Extent source, uint32_t flags);

/// Checks a texture source image by image: a known layout, every entry readable, and for
/// layout 1 every image complete (ImageIsComplete). images (when given) receives the count.
bool ValidateTextureSource(Extent source, uint32_t flags, int32_t* images);

/// Where one channel goes: the 8-bit value is moved by shift (left when positive) and masked.
struct ChannelMove {
  uint32_t mask;
  int32_t shift;
};

/// The conversion of 8-bit channels into one device pixel format.
struct PixelConversion {
  ChannelMove red, green, blue, alpha;
  uint32_t bitCount;  ///< 16: pixels are stored as 16 bits; otherwise as 32
};

/// Analyses a true-colour format's four masks over its bitCount bits. False when a mask is
/// not one run of contiguous bits (a zero mask counts as contiguous).
bool AnalyseChannelMasks(const PixelFormat& format, PixelConversion* out);

/// One pixel from its blue, green, red and alpha bytes.
inline uint32_t ConvertPixel(const PixelConversion& c, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  auto move = [](const ChannelMove& m, uint32_t v) -> uint32_t {
    uint64_t moved = m.shift >= 0 ? static_cast<uint64_t>(v) << m.shift : v >> -m.shift;
    return static_cast<uint32_t>(moved) & m.mask;
  };
  return move(c.red, r) | move(c.green, g) | move(c.blue, b) | move(c.alpha, a);
}
