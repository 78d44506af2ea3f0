// Reading images, walking a texture source's entries and chains within their bytes, and the
// channel-mask analysis of device formats.
#include "graphics/image_format.h"

#include <cstdlib>

#include "graphics/d3d_context.h"
#include "resource/decompress.h"

bool ReadImageHeader(Extent entry, int64_t offset, ImageHeader* out) {
  if (!ExtentHas(entry, offset, ImageHeaderBytes)) return false;
  const uint8_t* p = entry.data + offset;
  out->headerSize = LoadU32(p);
  out->width = LoadU16(p + 4);
  out->height = LoadU16(p + 6);
  out->pixelFormat = p[8];
  out->nextOffset = LoadU32(p + 12);
  out->pixelsOffset = LoadU32(p + 16);
  out->paletteOffset = LoadU32(p + 20);
  return true;
}

bool ImageIsComplete(Extent entry, int64_t offset, const ImageHeader& header) {
  if (header.headerSize < static_cast<uint32_t>(ImageHeaderBytes)) return false;
  int64_t bytesPerPixel;
  if (header.pixelFormat == ImageCode32) {
    bytesPerPixel = 4;
  } else if (header.pixelFormat == ImageCode8) {
    bytesPerPixel = 1;
    if (!ExtentHas(entry, offset + header.paletteOffset, ImagePaletteBytes)) return false;
  } else {
    return false;
  }
  int64_t bytes = static_cast<int64_t>(header.width) * header.height * bytesPerPixel;
  return ExtentHas(entry, offset + header.pixelsOffset, bytes);
}

bool WalkImageChain(Extent entry, ImageVisitor visit, void* context) {
  int64_t offset = 0;
  for (;;) {
    ImageHeader header;
    if (!ReadImageHeader(entry, offset, &header)) return false;
    if (visit && !visit(entry, offset, header, context)) return true;
    if (header.nextOffset == 0) return true;
    // Links only go forward, so the walk ends within the entry.
    offset += header.nextOffset;
  }
}

namespace {

/// Blocks decoded by the walks since the last ForgetDecodedBlocks, kept for the walks that
/// follow over the same entries: a texture is counted and then uploaded, which would
/// otherwise decode each of its blocks twice.
struct DecodedBlock {
  const uint8_t* entry;  ///< the compressed entry; none for a free record
  int32_t entrySize;
  uint8_t* bytes;  ///< its decoded bytes (malloc)
};
constexpr int DecodedCapacity = 16;
DecodedBlock Decoded[DecodedCapacity] = {};

/// The decoded bytes of a compressed entry: the kept ones when it was decoded before, else
/// decoded now (and kept when there is room). None when it is damaged. *kept tells whether the
/// bytes are kept (else the caller frees them).
uint8_t* DecodedEntry(Extent entry, bool* kept) {
  for (const DecodedBlock& d : Decoded) {
    if (d.bytes && d.entry == entry.data && d.entrySize == entry.size) {
      *kept = true;
      return d.bytes;
    }
  }
  uint8_t* bytes = DecompressBlock(nullptr, entry);
  *kept = false;
  if (!bytes) return nullptr;
  for (DecodedBlock& d : Decoded) {
    if (d.bytes) continue;
    d = DecodedBlock{entry.data, entry.size, bytes};
    *kept = true;
    break;
  }
  return bytes;
}

}  // namespace

void ForgetDecodedBlocks() {
  for (DecodedBlock& d : Decoded) {
    std::free(d.bytes);
    d = DecodedBlock{};
  }
}

bool WalkTextureEntries(Extent source, uint32_t flags, EntryVisitor visit, void* context) {
  int32_t count = 1;
  if (flags & TextureArchive) {
    count = ContainerCount(source);
    if (count < 0) return false;
  } else if (!ExtentValid(source)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    Extent entry = (flags & TextureArchive) ? ContainerEntry(source, i) : source;
    if (!ExtentValid(entry)) return false;
    uint8_t* buffer = nullptr;
    bool kept = true;
    if (flags & TextureCompressed) {
      int32_t size = CompressedBlockSize(entry);
      if (size < 0) return false;
      buffer = size > 0 ? DecodedEntry(entry, &kept) : nullptr;
      if (!buffer && size > 0) return false;
      entry = Extent{buffer, size};
      if (!buffer) {
        // An empty block decodes to no bytes: an entry without images.
        static uint8_t none;
        entry = Extent{&none, 0};
      }
    }
    bool more = visit(entry, context);
    if (!kept) std::free(buffer);
    if (!more) break;
  }
  return true;
}

namespace {

struct CountState {
  uint32_t layout;
  int64_t images;
  bool damaged;
  int32_t entry;
  SlotWalk check;  ///< validation: the upload walk with the image check
  DataFault* why;
  int32_t faultEntry;  ///< the entry the fault in why is about; -1: the source as a whole
};

bool CountImage(Extent, int64_t, const ImageHeader&, void* context) {
  ++static_cast<CountState*>(context)->images;
  return true;
}

/// The check of one image the upload reaches: pixels (and palette) inside the decoded bytes.
bool CheckImage(Extent entry, const ImageHeader& h, SlotImage at, void* context) {
  auto* s = static_cast<CountState*>(context);
  if (s->damaged) return false;
  const char* what = nullptr;
  if (h.width == 0 || h.height == 0) {
    what = "has no pixels";
  } else if (!ImageIsComplete(entry, at.offset, h)) {
    what = h.pixelFormat == ImageCode8 &&
                   !ExtentHas(entry, at.offset + h.paletteOffset, ImagePaletteBytes)
               ? "has its palette outside the decoded bytes"
               : "has its pixels outside the decoded bytes";
  }
  if (!what) return true;
  SetDataFault(s->why, "the %u x %u image at offset %lld %s (%d bytes)", h.width, h.height,
               static_cast<long long>(at.offset), what, entry.size);
  s->faultEntry = at.entry;
  s->damaged = true;
  return false;
}

bool CountEntry(Extent entry, void* context) {
  auto* s = static_cast<CountState*>(context);
  if (s->layout == TextureLayoutSingle) {
    ++s->images;
  } else if (!WalkImageChain(entry, CountImage, s)) {
    SetDataFault(s->why, "an image of its chain lies outside its %d bytes", entry.size);
    s->faultEntry = s->entry;
    s->damaged = true;
  } else if (s->check.visit) {
    WalkEntrySlots(entry, &s->check);
  }
  // Counts beyond the slot table cannot be registered anyway.
  if (!s->damaged && s->images > TextureSlotCapacity) {
    SetDataFault(s->why, "it holds more than %d images", TextureSlotCapacity);
    s->damaged = true;
  }
  ++s->entry;
  return !s->damaged;
}

int32_t Count(Extent source, uint32_t flags, bool checkImages, DataFault* why) {
  CountState s = {flags & TextureLayoutMask, 0, false, 0, {}, why, -1};
  if (s.layout != TextureLayoutSingle && s.layout != TextureLayoutChain) {
    SetDataFault(why, "its layout %u is unknown", s.layout);
    return -1;
  }
  if (checkImages && (flags & TextureArchive) && !CheckContainer(source, why)) return -1;
  if (checkImages && s.layout == TextureLayoutChain)
    s.check = SlotWalk{INT32_MAX, 0, 0, false, CheckImage, &s};
  const bool whole = WalkTextureEntries(source, flags, CountEntry, &s);
  if (!whole && !s.damaged) {
    if (!ExtentValid(source) || ((flags & TextureArchive) && ContainerCount(source) < 0)) {
      SetDataFault(why, "its entry table does not fit its bytes");
    } else {
      SetDataFault(why, "its compressed block does not decode");
      s.faultEntry = s.entry;
    }
  }
  if (whole && !s.damaged) return static_cast<int32_t>(s.images);
  if (s.faultEntry >= 0 && (flags & TextureArchive))
    PrefixDataFault(why, "entry %d: ", s.faultEntry);
  return -1;
}

bool SlotOfImage(Extent entry, int64_t offset, const ImageHeader& h, void* context) {
  auto& w = *static_cast<SlotWalk*>(context);
  if (w.stopped || w.slot >= w.slots) return false;
  if (h.headerSize < static_cast<uint32_t>(ImageHeaderBytes)) return false;
  if (h.pixelFormat != ImageCode32 && h.pixelFormat != ImageCode8) {
    w.stopped = true;
    return false;
  }
  if (!w.visit(entry, h, SlotImage{w.entry, offset, w.slot}, w.context)) {
    w.stopped = true;
    return false;
  }
  ++w.slot;
  return w.slot < w.slots;
}

bool SlotEntry(Extent entry, void* context) {
  auto& w = *static_cast<SlotWalk*>(context);
  if (w.stopped || w.slot >= w.slots) return false;
  WalkEntrySlots(entry, &w);
  return !w.stopped && w.slot < w.slots;
}

}  // namespace

int32_t CountTextureImages(Extent source, uint32_t flags) {
  return Count(source, flags, false, nullptr);
}

bool ValidateTextureSource(Extent source, uint32_t flags, int32_t* images, DataFault* why) {
  int32_t n = Count(source, flags, true, why);
  // The blocks are kept by address, and the bytes checked here may be freed and others loaded
  // at the same place: nothing decoded for a check may outlive it.
  ForgetDecodedBlocks();
  if (images) *images = n;
  return n >= 0;
}

void WalkEntrySlots(Extent entry, SlotWalk* walk) {
  if (!walk->stopped && walk->slot < walk->slots) WalkImageChain(entry, SlotOfImage, walk);
  ++walk->entry;
}

bool WalkTextureSlots(Extent source, uint32_t flags, SlotWalk* walk) {
  if (walk->slots <= 0) return true;
  bool whole = WalkTextureEntries(source, flags, SlotEntry, walk);
  return whole && !walk->stopped;
}

bool AnalyseChannelMasks(const PixelFormat& format, PixelConversion* out) {
  if (format.bitCount == 0 || format.bitCount > 32) return false;
  const uint32_t masks[4] = {format.redMask, format.greenMask, format.blueMask, format.alphaMask};
  ChannelMove* moves[4] = {&out->red, &out->green, &out->blue, &out->alpha};
  for (int c = 0; c < 4; ++c) {
    uint32_t m = masks[c];
    int32_t bits = 0, shift = 0;
    bool seen = false;
    for (uint32_t i = 0; i < format.bitCount; ++i) {
      if (m >> i & 1u) {
        ++bits;
        seen = true;
      } else if (!seen) {
        ++shift;
      }
    }
    uint64_t run = ((uint64_t{1} << bits) - 1) << shift;
    if (static_cast<uint64_t>(m) != run) return false;
    *moves[c] = ChannelMove{m, shift + bits - 8};
  }
  out->bitCount = format.bitCount;
  return true;
}
