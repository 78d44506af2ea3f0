// The texture table: groups of slots in a fixed table, their upload from image sources with
// the choice of a device format and the pixel conversion, and their release and restore
// around mode switches.
#include <cstring>

#include "graphics/d3d_context.h"
#include "graphics/image_format.h"

namespace {

/// Formats the callbacks never take.
constexpr uint32_t RejectedFlags = PfAlpha | PfBumpDuDv | PfBumpLuminance;

/// Set bits of mask among its low bitCount bits.
int32_t AlphaBits(const PixelFormat& f) {
  int32_t n = 0;
  for (uint32_t i = 0; i < f.bitCount && i < 32; ++i) n += (f.alphaMask >> i) & 1;
  return n;
}

/// The state of one group's upload.
struct UploadWalk {
  CD3DContext* context;
  TextureGroup* group;
  DeviceCaps caps;
  int32_t failed;  ///< images whose slot stayed empty
};

/// Chooses the device format for an image; false when none fits.
bool ChooseFormat(UploadWalk& w, uint8_t pixelFormat, PixelFormat* out) {
  TextureFormatQuery query = {};
  if (pixelFormat == ImageCode8 && (w.caps.renderBitDepth & BitDepth8)) {
    query.Wanted.flags = PfPaletteIndexed8;
    PlatformEnumTextureFormats(w.context->Device, CD3DContext::PaletteFormatCallback, &query);
    if (query.Found) {
      *out = query.Chosen;
      return true;
    }
    query = TextureFormatQuery{};
  }
  query.Wanted.bitCount = pixelFormat == ImageCode8 ? 32 : 0;
  PlatformEnumTextureFormats(w.context->Device, CD3DContext::AlphaFormatCallback, &query);
  if (!query.Found) return false;
  *out = query.Chosen;
  return true;
}

/// Copies 8-bit indices row by row into a palettised surface.
bool FillPalettised(PlatformSurface* surface, Extent entry, int64_t offset, const ImageHeader& h) {
  SurfaceLock lock;
  if (!PlatformLockSurface(surface, LockWait, &lock)) return false;
  bool fits = lock.height >= h.height && lock.pitch >= h.width;
  if (fits) {
    const uint8_t* rows = entry.data + offset + h.pixelsOffset;
    for (int32_t y = 0; y < h.height; ++y)
      std::memcpy(lock.bits + static_cast<int64_t>(y) * lock.pitch,
                  rows + static_cast<int64_t>(y) * h.width, h.width);
  }
  PlatformUnlockSurface(surface);
  return fits;
}

/// Converts every pixel into a true-colour surface. False when the lock fails.
void FillTrueColour(PlatformSurface* surface, const PixelConversion& c, Extent entry,
                    int64_t offset, const ImageHeader& h) {
  SurfaceLock lock;
  if (!PlatformLockSurface(surface, LockWait, &lock)) return;
  int32_t bytes = c.bitCount == 16 ? 2 : 4;
  if (lock.height >= h.height && lock.pitch >= h.width * bytes) {
    const uint8_t* pixels = entry.data + offset + h.pixelsOffset;
    const uint8_t* palette = entry.data + offset + h.paletteOffset;
    for (int32_t y = 0; y < h.height; ++y) {
      uint8_t* row = lock.bits + static_cast<int64_t>(y) * lock.pitch;
      for (int32_t x = 0; x < h.width; ++x) {
        const uint8_t* p;
        if (h.pixelFormat == ImageCode8) {
          p = palette + 4 * pixels[static_cast<int64_t>(y) * h.width + x];
        } else {
          p = pixels + (static_cast<int64_t>(y) * h.width + x) * 4;
        }
        uint32_t v = ConvertPixel(c, p[0], p[1], p[2], p[3]);
        if (bytes == 2) {
          uint16_t v16 = static_cast<uint16_t>(v);
          std::memcpy(row + 2 * x, &v16, 2);
        } else {
          std::memcpy(row + 4 * x, &v, 4);
        }
      }
    }
  }
  PlatformUnlockSurface(surface);
}

/// The surface of one image in slot: false (the slot may keep a surface made before the
/// failure) when the image is damaged or the device refuses a step.
bool FillSlot(UploadWalk& w, TextureSlot& slot, Extent entry, int64_t offset, const ImageHeader& h,
              const PixelFormat& format) {
  // An image whose pixels or palette lie outside its entry is damaged: its slot stays empty.
  if (!ImageIsComplete(entry, offset, h)) return false;

  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
  desc.width = h.width;
  desc.height = h.height;
  desc.format = format;
  bool managed = w.context->CreatedDeviceType == DeviceTransformHardware ||
                 w.context->CreatedDeviceType == DeviceHardware;
  desc.caps = CapsTexture | (managed ? 0u : CapsSystemMemory);
  desc.caps2 = managed ? Caps2TextureManage : 0u;
  slot.Surface = PlatformCreateSurface(w.context->Display, &desc);
  if (!slot.Surface) return false;

  if (format.flags & PfPaletteIndexedAny) {
    // The palette goes to the platform as stored; it reads each entry as red, green, blue,
    // alpha.
    slot.Palette =
        PlatformCreatePalette(w.context->Display, PalCaps8Bit | PalCapsAllow256 | PalCapsAlpha,
                              entry.data + offset + h.paletteOffset);
    return slot.Palette && PlatformSetSurfacePalette(slot.Surface, slot.Palette) &&
           FillPalettised(slot.Surface, entry, offset, h);
  }
  PixelConversion conversion;
  if (!AnalyseChannelMasks(format, &conversion)) return false;
  FillTrueColour(slot.Surface, conversion, entry, offset, h);
  return true;
}

/// Makes the surface of one image in its slot; false when no device format fits (the upload
/// stops). An image that cannot be made leaves its own slot empty.
bool UploadImage(Extent entry, const ImageHeader& h, SlotImage at, void* context) {
  auto& w = *static_cast<UploadWalk*>(context);
  TextureSlot& slot = w.group->Slots[at.slot];
  if (slot.Surface) return true;
  PixelFormat format;
  if (!ChooseFormat(w, h.pixelFormat, &format)) return false;
  if (!FillSlot(w, slot, entry, at.offset, h, format)) ++w.failed;
  return true;
}

}  // namespace

void CD3DContext::InitTextureTable() {
  SlotsUsed = 0;
  GroupHead = -1;
  for (TextureSlot& s : SlotTable) s = TextureSlot{nullptr, nullptr};
  for (TextureGroup& g : GroupPool) g = TextureGroup{Extent{nullptr, 0}, nullptr, 0, 0, -2};
}

TextureGroup* CD3DContext::CreateTexture(Extent source, uint32_t flags) {
  // The count decodes the blocks and keeps them for the upload; nothing older is used.
  ForgetDecodedBlocks();
  TextureGroup* group = RegisterTexture(source, flags);
  if (group && (flags & TextureLayoutMask) == TextureLayoutChain) UploadTexture(group);
  ForgetDecodedBlocks();
  return group;
}

TextureGroup* CD3DContext::RegisterTexture(Extent source, uint32_t flags) {
  int32_t images = CountTextureImages(source, flags);
  if (images < 0) return nullptr;
  return AllocTextureGroup(source, images, flags);
}

TextureGroup* CD3DContext::AllocTextureGroup(Extent source, int32_t count, uint32_t flags) {
  if (count < 0 || SlotsUsed + static_cast<int64_t>(count) > TextureSlotCapacity) return nullptr;
  int32_t index = -1;
  for (int32_t i = 0; i < TextureGroupCapacity; ++i) {
    if (GroupPool[i].Next < -1) {
      index = i;
      break;
    }
  }
  if (index < 0) return nullptr;
  TextureGroup& g = GroupPool[index];
  g = TextureGroup{source, &SlotTable[SlotsUsed], count, flags, GroupHead};
  GroupHead = index;
  for (int32_t i = 0; i < count; ++i) g.Slots[i] = TextureSlot{nullptr, nullptr};
  SlotsUsed += count;
  return &g;
}

bool CD3DContext::UploadTexture(TextureGroup* group) {
  if (!group || (group->Flags & TextureLayoutMask) != TextureLayoutChain) return false;
  UploadWalk w = {this, group, {}, 0};
  if (!Device || !PlatformGetDeviceCaps(Device, &w.caps)) return false;
  if (group->Count == 0) return true;
  SlotWalk walk = {group->Count, 0, 0, false, UploadImage, &w};
  bool whole = WalkTextureSlots(group->Source, group->Flags, &walk);
  return whole && walk.slot >= group->Count && w.failed == 0;
}

bool CD3DContext::ReleaseTextureSurfaces(TextureGroup* group) {
  if (!group) return true;
  for (int32_t i = 0; i < group->Count; ++i) {
    TextureSlot& s = group->Slots[i];
    PlatformReleasePalette(s.Palette);
    s.Palette = nullptr;
    PlatformReleaseSurface(s.Surface);
    s.Surface = nullptr;
  }
  return true;
}

bool CD3DContext::ReleaseAllTextureSurfaces() {
  for (int32_t i = GroupHead; i >= 0; i = GroupPool[i].Next) ReleaseTextureSurfaces(&GroupPool[i]);
  return true;
}

bool CD3DContext::RestoreTextures() {
  int32_t failures = 0;
  for (int32_t i = GroupHead; i >= 0; i = GroupPool[i].Next)
    if (!UploadTexture(&GroupPool[i])) ++failures;
  ForgetDecodedBlocks();
  return failures == 0;
}

void CD3DContext::ReleaseTextures(TextureGroup* group) {
  int32_t* link = &GroupHead;
  while (*link >= 0) {
    TextureGroup& g = GroupPool[*link];
    if (group && &g != group) {
      link = &g.Next;
      continue;
    }
    ReleaseTextureSurfaces(&g);
    RemoveTextureSlots(g.Slots, g.Count);
    *link = g.Next;
    g.Next = -2;
  }
}

void CD3DContext::RemoveTextureSlots(TextureSlot* first, int32_t count) {
  if (!first || count < 0) return;
  int64_t i = first - SlotTable;
  if (i < 0 || i + count > SlotsUsed) return;
  int32_t oldEnd = SlotsUsed;
  SlotsUsed -= count;
  for (int64_t k = i + count; k < oldEnd; ++k) SlotTable[k - count] = SlotTable[k];
  for (int64_t k = SlotsUsed; k < oldEnd; ++k) SlotTable[k] = TextureSlot{nullptr, nullptr};
  for (int32_t g = GroupHead; g >= 0; g = GroupPool[g].Next)
    if (GroupPool[g].Slots >= first + count) GroupPool[g].Slots -= count;
}

int32_t CD3DContext::PaletteFormatCallback(const PixelFormat* format, void* query) {
  if (!format || !query) return EnumContinue;
  auto* q = static_cast<TextureFormatQuery*>(query);
  if ((format->flags & RejectedFlags) || format->fourCC != 0 || (format->flags & PfRgb) == 0)
    return EnumContinue;
  if (format->flags & q->Wanted.flags & PfPaletteIndexedAny) {
    q->Chosen = *format;
    q->Found = 1;
  }
  return EnumContinue;
}

int32_t CD3DContext::AlphaFormatCallback(const PixelFormat* format, void* query) {
  if (!format || !query) return EnumContinue;
  auto* q = static_cast<TextureFormatQuery*>(query);
  if ((format->flags & RejectedFlags) || format->fourCC != 0 || (format->flags & PfRgb) == 0 ||
      (format->flags & PfAlphaPixels) == 0)
    return EnumContinue;
  if (q->Wanted.bitCount != 0) {
    if (format->bitCount != q->Wanted.bitCount) return EnumContinue;
  } else if (format->bitCount != 16 && format->bitCount != 32) {
    return EnumContinue;
  }
  if (q->Found && AlphaBits(*format) <= AlphaBits(q->Chosen)) return EnumContinue;
  q->Chosen = *format;
  q->Found = 1;
  return EnumContinue;
}
