// Surface descriptions between the layer and DirectDraw.
#include "platform/win32/surface_desc.h"

#include <cstddef>
#include <cstring>

namespace d3d7 {

namespace {

// The layer's numbers are DirectDraw's.
static_assert(SdCaps == DDSD_CAPS && SdHeight == DDSD_HEIGHT && SdWidth == DDSD_WIDTH &&
              SdPitch == DDSD_PITCH && SdBackBufferCount == DDSD_BACKBUFFERCOUNT &&
              SdPixelFormat == DDSD_PIXELFORMAT);
// The caps words are copied whole and unmasked in both directions, so a constant that differed
// here would silently ask DirectDraw for another kind of surface.
static_assert(CapsBackBuffer == DDSCAPS_BACKBUFFER && CapsComplex == DDSCAPS_COMPLEX &&
              CapsFlip == DDSCAPS_FLIP && CapsFrontBuffer == DDSCAPS_FRONTBUFFER &&
              CapsOffscreenPlain == DDSCAPS_OFFSCREENPLAIN &&
              CapsPrimarySurface == DDSCAPS_PRIMARYSURFACE &&
              CapsSystemMemory == DDSCAPS_SYSTEMMEMORY && CapsTexture == DDSCAPS_TEXTURE &&
              Caps3DDevice == DDSCAPS_3DDEVICE && CapsVideoMemory == DDSCAPS_VIDEOMEMORY &&
              CapsZBuffer == DDSCAPS_ZBUFFER && Caps2TextureManage == DDSCAPS2_TEXTUREMANAGE);
static_assert(PfAlphaPixels == DDPF_ALPHAPIXELS && PfAlpha == DDPF_ALPHA &&
              PfFourCC == DDPF_FOURCC && PfPaletteIndexed4 == DDPF_PALETTEINDEXED4 &&
              PfPaletteIndexedTo8 == DDPF_PALETTEINDEXEDTO8 &&
              PfPaletteIndexed8 == DDPF_PALETTEINDEXED8 && PfRgb == DDPF_RGB &&
              PfZBuffer == DDPF_ZBUFFER && PfPaletteIndexed1 == DDPF_PALETTEINDEXED1 &&
              PfPaletteIndexed2 == DDPF_PALETTEINDEXED2 && PfStencilBuffer == DDPF_STENCILBUFFER &&
              PfBumpLuminance == DDPF_BUMPLUMINANCE && PfBumpDuDv == DDPF_BUMPDUDV);
static_assert(CoopFullScreen == DDSCL_FULLSCREEN && CoopAllowReboot == DDSCL_ALLOWREBOOT &&
              CoopNormal == DDSCL_NORMAL && CoopExclusive == DDSCL_EXCLUSIVE);
static_assert(PalCaps8Bit == DDPCAPS_8BIT && PalCapsAllow256 == DDPCAPS_ALLOW256 &&
              PalCapsAlpha == DDPCAPS_ALPHA);
static_assert(FlipWait == DDFLIP_WAIT && LockWait == DDLOCK_WAIT && BlitWait == DDBLT_WAIT);
static_assert(EnumStop == DDENUMRET_CANCEL && EnumContinue == DDENUMRET_OK);
static_assert(BitDepth32 == DDBD_32 && BitDepth24 == DDBD_24 && BitDepth16 == DDBD_16 &&
              BitDepth8 == DDBD_8);

// A PixelFormat is a DDPIXELFORMAT word for word.
static_assert(sizeof(PixelFormat) == sizeof(DDPIXELFORMAT));
// DDPIXELFORMAT keeps several meanings in one union, so the colour masks double as depth-buffer
// fields: for a z-buffer format redMask holds the stencil bit depth, greenMask the z mask and
// blueMask the stencil mask. The raw copies below depend on these offsets.
static_assert(offsetof(DDPIXELFORMAT, dwRGBBitCount) == offsetof(PixelFormat, bitCount) &&
              offsetof(DDPIXELFORMAT, dwRBitMask) == offsetof(PixelFormat, redMask) &&
              offsetof(DDPIXELFORMAT, dwStencilBitDepth) == offsetof(PixelFormat, redMask) &&
              offsetof(DDPIXELFORMAT, dwZBitMask) == offsetof(PixelFormat, greenMask) &&
              offsetof(DDPIXELFORMAT, dwStencilBitMask) == offsetof(PixelFormat, blueMask) &&
              offsetof(DDPIXELFORMAT, dwRGBAlphaBitMask) == offsetof(PixelFormat, alphaMask));

// The description flags that survive translation in either direction; a refresh-rate bit, for
// instance, is dropped. A new field needs its bit here, its number in the first assertion and a
// copy in both description functions, or its flag would be lost or would announce a value that was
// not copied.
constexpr uint32_t KnownFlags =
    SdCaps | SdHeight | SdWidth | SdPitch | SdBackBufferCount | SdPixelFormat;

}  // namespace

// Copies the raw bytes, which the size and offset assertions above allow. The size word comes
// across as DirectDraw left it.
PixelFormat PixelFormatOf(const DDPIXELFORMAT& format) {
  PixelFormat out;
  std::memcpy(&out, &format, sizeof out);
  return out;
}

DDPIXELFORMAT DirectDrawPixelFormatOf(const PixelFormat& format) {
  DDPIXELFORMAT out;
  std::memcpy(&out, &format, sizeof out);
  // DirectDraw structures carry their own size, so it is set here whatever the layer's record held
  // in that word.
  out.dwSize = sizeof(DDPIXELFORMAT);
  return out;
}

// Starts from zero, so whatever the layer has no field for reaches DirectDraw as zero.
DDSURFACEDESC2 DirectDrawDescOf(const SurfaceDesc& desc) {
  DDSURFACEDESC2 out = {};
  out.dwSize = sizeof out;
  // The flags come from the caller and are not worked out from the values: a width given without
  // SdWidth is still copied below, but DirectDraw is not told that it counts.
  out.dwFlags = desc.flags & KnownFlags;
  out.dwWidth = static_cast<DWORD>(desc.width);
  out.dwHeight = static_cast<DWORD>(desc.height);
  out.lPitch = desc.pitch;
  out.dwBackBufferCount = desc.backBufferCount;
  out.ddsCaps.dwCaps = desc.caps;
  out.ddsCaps.dwCaps2 = desc.caps2;
  // Without the flag the whole pixel format stays zero, its size word included.
  if (desc.flags & SdPixelFormat) out.ddpfPixelFormat = DirectDrawPixelFormatOf(desc.format);
  return out;
}

// The reverse of DirectDrawDescOf, with the same flag mask. Width, height and caps are copied even
// when their flags are clear, so a reader should look at flags before relying on them.
SurfaceDesc SurfaceDescOf(const DDSURFACEDESC2& desc) {
  SurfaceDesc out = {};
  out.flags = desc.dwFlags & KnownFlags;
  out.width = static_cast<int32_t>(desc.dwWidth);
  out.height = static_cast<int32_t>(desc.dwHeight);
  // lPitch shares its storage with dwLinearSize, which compressed surfaces use for a total byte
  // count. Taking it only under DDSD_PITCH keeps such a count from passing for a row pitch.
  out.pitch = (desc.dwFlags & DDSD_PITCH) ? desc.lPitch : 0;
  out.backBufferCount = desc.dwBackBufferCount;
  out.caps = desc.ddsCaps.dwCaps;
  out.caps2 = desc.ddsCaps.dwCaps2;
  if (desc.dwFlags & DDSD_PIXELFORMAT) out.format = PixelFormatOf(desc.ddpfPixelFormat);
  return out;
}

}  // namespace d3d7
