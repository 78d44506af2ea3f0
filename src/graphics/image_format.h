// The image format of textures and of the font file: chains of images with a 32-byte header,
// 32-bit BGRA or 8-bit palettised pixels; the walk over a texture source's entries and
// chains; and the analysis of a device format's channel masks with the pixel conversion.
#pragma once
#include <cstdint>

#include "platform/platform_display.h"
#include "resource/data_fault.h"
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

/// Where the upload walk has got to: the entry, the image's offset in it and its slot.
struct SlotImage {
  int32_t entry;
  int64_t offset;
  int32_t slot;
};

/// Receives each image the upload walk pairs with a slot; false stops the walk (no device
/// format for it). Whatever it makes of the image, the image has taken its slot.
using SlotVisitor = bool (*)(Extent entry, const ImageHeader& header, SlotImage at, void* context);

/// The state of an upload walk over a source's images and a group's slots.
struct SlotWalk {
  int32_t slots;      ///< slots of the group
  int32_t entry;      ///< the entry being walked
  int32_t slot;       ///< the slot the next image takes
  bool stopped;       ///< the walk stopped (an unknown pixel format, or the visitor said so)
  SlotVisitor visit;  ///< called for every image that takes a slot
  void* context;
};

/// Walks one entry's chain as the upload pairs its images with slots: an image whose
/// HeaderSize is below 32 ends the walk of the entry without taking a slot (the next entry's
/// images fill the slots that follow); one whose pixel format is neither 1 nor 8 stops the
/// whole walk; every other image takes the next slot, whatever the visitor made of it, so a
/// bad image leaves only its own slot empty. Moves walk->entry on.
void WalkEntrySlots(Extent entry, SlotWalk* walk);

/// The upload walk over a whole source (entries in order, decompressed when compressed).
/// False when the source is damaged or the walk stopped.
bool WalkTextureSlots(Extent source, uint32_t flags, SlotWalk* walk);

/// Checks a texture source as the start-up check reads it: a known layout, every entry
/// readable, at most 256 images, and for layout 1 every image that the upload walk reaches
/// with at least one pixel and its pixel rows (and for 8-bit images its palette) inside the
/// decoded bytes. images (when given) receives the count; why the fault. Keeps no decoded
/// block (see ForgetDecodedBlocks).
bool ValidateTextureSource(Extent source, uint32_t flags, int32_t* images,
                           DataFault* why = nullptr);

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
