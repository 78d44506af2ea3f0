// The numbers of the display and 3D device interfaces: surface and pixel-format flags, render
// and texture-stage states with their values, vertex layouts and primitive kinds. Mesh files
// store these numbers directly, so every value here is fixed for good.
#pragma once
#include <cstdint>

// --- Enumeration callbacks ------------------------------------------------------------------

/// What an enumeration callback returns.
enum EnumResult : int32_t {
  EnumStop = 0,      ///< end the enumeration
  EnumContinue = 1,  ///< go on with the next item
};

// --- Surface descriptions -------------------------------------------------------------------

/// Which fields of a SurfaceDesc are meaningful.
enum SurfaceDescFlags : uint32_t {
  SdCaps = 0x1,              ///< caps (and caps2)
  SdHeight = 0x2,            ///< height
  SdWidth = 0x4,             ///< width
  SdPitch = 0x8,             ///< pitch
  SdBackBufferCount = 0x20,  ///< backBufferCount
  SdPixelFormat = 0x1000,    ///< format
};

/// What a surface is and where it lives.
enum SurfaceCaps : uint32_t {
  CapsBackBuffer = 0x4,        ///< the back buffer of a flip chain
  CapsComplex = 0x8,           ///< a chain of surfaces created together
  CapsFlip = 0x10,             ///< part of a flip chain
  CapsFrontBuffer = 0x20,      ///< the front of a flip chain
  CapsOffscreenPlain = 0x40,   ///< a plain off-screen surface
  CapsPrimarySurface = 0x200,  ///< what the screen (or the window) shows
  CapsSystemMemory = 0x800,    ///< held in system memory
  CapsTexture = 0x1000,        ///< a texture
  Caps3DDevice = 0x2000,       ///< a 3D device may render to it
  CapsVideoMemory = 0x4000,    ///< held in video memory
  CapsZBuffer = 0x20000,       ///< a depth (and stencil) buffer
};

/// Second caps word.
enum SurfaceCaps2 : uint32_t {
  Caps2TextureManage = 0x10,  ///< a texture whose memory the platform manages (survives loss)
};

/// Pixel-format flags.
enum PixelFormatFlags : uint32_t {
  PfAlphaPixels = 0x1,         ///< the alpha mask is meaningful
  PfAlpha = 0x2,               ///< an alpha-only format
  PfFourCC = 0x4,              ///< fourCC names the format
  PfPaletteIndexed4 = 0x8,     ///< 4-bit palette indices
  PfPaletteIndexedTo8 = 0x10,  ///< indices into an 8-bit palette
  PfPaletteIndexed8 = 0x20,    ///< 8-bit palette indices
  PfRgb = 0x40,                ///< red, green and blue masks are meaningful
  PfZBuffer = 0x400,           ///< a depth format
  PfPaletteIndexed1 = 0x800,   ///< 1-bit palette indices
  PfPaletteIndexed2 = 0x1000,  ///< 2-bit palette indices
  PfStencilBuffer = 0x4000,    ///< a depth format with stencil bits
  PfBumpLuminance = 0x40000,   ///< bump-map luminance
  PfBumpDuDv = 0x80000,        ///< bump-map offsets
};

/// Every palette-indexed bit together.
inline constexpr uint32_t PfPaletteIndexedAny =
    PfPaletteIndexed1 | PfPaletteIndexed2 | PfPaletteIndexed4 | PfPaletteIndexed8;

/// Render bit depths a device can draw to or texture from (DeviceCaps::renderBitDepth).
enum BitDepthFlags : uint32_t {
  BitDepth32 = 0x100,
  BitDepth24 = 0x200,
  BitDepth16 = 0x400,
  BitDepth8 = 0x800,  ///< 8-bit palettised textures are offered
};

/// How the program shares the display (PlatformSetCooperativeLevel).
enum CooperativeFlags : uint32_t {
  CoopFullScreen = 0x1,   ///< owns the whole screen
  CoopAllowReboot = 0x2,  ///< the system's reboot keys still work
  CoopNormal = 0x8,       ///< a window among others
  CoopExclusive = 0x10,   ///< nobody else draws to the screen
};

/// Palette creation flags.
enum PaletteCaps : uint32_t {
  PalCaps8Bit = 0x4,       ///< 256 entries
  PalCapsAllow256 = 0x40,  ///< all 256 entries may be set
  PalCapsAlpha = 0x400,    ///< the fourth byte of each entry is alpha
};

/// Flip, blit and lock flags.
enum SurfaceOpFlags : uint32_t {
  FlipWait = 0x1,         ///< wait until the flip can be done
  LockWait = 0x1,         ///< wait until the lock can be had
  BlitWait = 0x01000000,  ///< wait until the blit can be done
};

// --- The 3D device ----------------------------------------------------------------------------

/// Device types, in the order the context tries them.
enum DeviceType : int32_t {
  DeviceTransformHardware = 1,  ///< hardware transform, lighting and rasterisation
  DeviceHardware = 2,           ///< hardware rasterisation
  DeviceSoftwareFast = 3,       ///< optimised software rasteriser
  DeviceSoftware = 4,           ///< reference software rasteriser
};

/// Number of device types; they are 1 to DeviceTypeCount.
inline constexpr int32_t DeviceTypeCount = 4;

/// Render states.
enum RenderState : uint32_t {
  RsAntialias = 2,
  RsTexturePerspective = 4,
  RsZEnable = 7,           ///< ZBuffer* value
  RsFillMode = 8,          ///< Fill* value
  RsShadeMode = 9,         ///< Shade* value
  RsZWriteEnable = 14,     ///< 0/1
  RsAlphaTestEnable = 15,  ///< 0/1
  RsLastPixel = 16,
  RsSrcBlend = 19,   ///< Blend* value
  RsDestBlend = 20,  ///< Blend* value
  RsCullMode = 22,   ///< Cull* value
  RsZFunc = 23,      ///< Cmp* value
  RsAlphaRef = 24,   ///< 0..255
  RsAlphaFunc = 25,  ///< Cmp* value
  RsDitherEnable = 26,
  RsAlphaBlendEnable = 27,  ///< 0/1
  RsFogEnable = 28,
  RsSpecularEnable = 29,  ///< 0/1
  RsFogColor = 34,
  RsZBias = 47,
  RsStencilEnable = 52,     ///< 0/1
  RsStencilFail = 53,       ///< StencilOp* value
  RsStencilZFail = 54,      ///< StencilOp* value
  RsStencilPass = 55,       ///< StencilOp* value
  RsStencilFunc = 56,       ///< Cmp* value
  RsStencilRef = 57,        ///< reference value
  RsStencilMask = 58,       ///< mask applied before the comparison
  RsStencilWriteMask = 59,  ///< bits the stencil operations may change
  RsTextureFactor = 60,     ///< 0xAARRGGBB colour of TexArgTFactor
  RsWrap0 = 128,
  RsClipping = 136,
  RsLighting = 137,  ///< 0/1
  RsExtents = 138,
  RsAmbient = 139,  ///< 0xAARRGGBB ambient light
  RsFogVertexMode = 140,
  RsColorVertex = 141,       ///< 0/1: vertex colours feed the material sources
  RsLocalViewer = 142,       ///< 0/1
  RsNormalizeNormals = 143,  ///< 0/1
  RsColorKeyBlendEnable = 144,
  RsDiffuseMaterialSource = 145,   ///< MaterialFrom* value
  RsSpecularMaterialSource = 146,  ///< MaterialFrom* value
  RsAmbientMaterialSource = 147,   ///< MaterialFrom* value
  RsEmissiveMaterialSource = 148,  ///< MaterialFrom* value
  RsVertexBlend = 151,
  RsClipPlaneEnable = 152,
};

/// Number of render-state numbers a device keeps (0 to RenderStateCount - 1).
inline constexpr uint32_t RenderStateCount = 256;

/// Depth test modes (RsZEnable).
enum ZBufferMode : uint32_t { ZBufferOff = 0, ZBufferOn = 1, ZBufferW = 2 };

/// Polygon fill (RsFillMode).
enum FillMode : uint32_t { FillPoint = 1, FillWireframe = 2, FillSolid = 3 };

/// Shading (RsShadeMode).
enum ShadeMode : uint32_t { ShadeFlat = 1, ShadeGouraud = 2, ShadePhong = 3 };

/// Culling (RsCullMode): which screen winding is dropped.
enum CullMode : uint32_t {
  CullNone = 1,  ///< nothing is culled
  CullCw = 2,    ///< clockwise triangles are culled
  CullCcw = 3,   ///< counter-clockwise triangles are culled
};

/// Blend factors (RsSrcBlend, RsDestBlend).
enum BlendFactor : uint32_t {
  BlendZero = 1,
  BlendOne = 2,
  BlendSrcColor = 3,
  BlendInvSrcColor = 4,
  BlendSrcAlpha = 5,
  BlendInvSrcAlpha = 6,
  BlendDestAlpha = 7,
  BlendInvDestAlpha = 8,
  BlendDestColor = 9,
  BlendInvDestColor = 10,
  BlendSrcAlphaSat = 11,
};

/// Comparisons (RsZFunc, RsAlphaFunc, RsStencilFunc): passes when "new op stored" holds; for
/// the stencil, "ref & mask op stored & mask".
enum CompareFunc : uint32_t {
  CmpNever = 1,
  CmpLess = 2,
  CmpEqual = 3,
  CmpLessEqual = 4,
  CmpGreater = 5,
  CmpNotEqual = 6,
  CmpGreaterEqual = 7,
  CmpAlways = 8,
};

/// Stencil operations (RsStencilFail, RsStencilZFail, RsStencilPass).
enum StencilOp : uint32_t {
  StencilOpKeep = 1,
  StencilOpZero = 2,
  StencilOpReplace = 3,
  StencilOpIncrSat = 4,  ///< add 1, stop at the largest value
  StencilOpDecrSat = 5,  ///< subtract 1, stop at 0
  StencilOpInvert = 6,
  StencilOpIncr = 7,  ///< add 1, wrapping
  StencilOpDecr = 8,  ///< subtract 1, wrapping
};

/// Where a lighting colour comes from (Rs*MaterialSource).
enum MaterialSource : uint32_t {
  MaterialFromMaterial = 0,  ///< the material
  MaterialFromColor1 = 1,    ///< the vertex diffuse colour (the material when there is none)
  MaterialFromColor2 = 2,    ///< the vertex specular colour (the material when there is none)
};

/// Texture stage states.
enum TextureStageState : uint32_t {
  TsColorOp = 1,         ///< TexOp* value
  TsColorArg1 = 2,       ///< TexArg* value
  TsColorArg2 = 3,       ///< TexArg* value
  TsAlphaOp = 4,         ///< TexOp* value
  TsAlphaArg1 = 5,       ///< TexArg* value
  TsAlphaArg2 = 6,       ///< TexArg* value
  TsTexCoordIndex = 11,  ///< which texture coordinate set of the vertex this stage reads
  TsAddress = 12,        ///< TexAddress* value for both u and v
  TsAddressU = 13,       ///< TexAddress* value
  TsAddressV = 14,       ///< TexAddress* value
  TsBorderColor = 15,
  TsMagFilter = 16,  ///< MagFilter* value
  TsMinFilter = 17,  ///< MinFilter* value
  TsMipFilter = 18,  ///< MipFilter* value
  TsMipMapLodBias = 19,
  TsMaxMipLevel = 20,
  TsMaxAnisotropy = 21,
  TsTextureTransformFlags = 24,
};

/// Number of texture stages.
inline constexpr uint32_t TextureStageCount = 8;
/// Number of texture-stage-state numbers a device keeps per stage (0 to this - 1).
inline constexpr uint32_t TextureStageStateCount = 32;

/// Texture stage operations (TsColorOp, TsAlphaOp).
enum TextureOp : uint32_t {
  TexOpDisable = 1,     ///< this stage and the later ones are off
  TexOpSelectArg1 = 2,  ///< arg1
  TexOpSelectArg2 = 3,  ///< arg2
  TexOpModulate = 4,    ///< arg1 x arg2
  TexOpModulate2x = 5,
  TexOpModulate4x = 6,
  TexOpAdd = 7,  ///< arg1 + arg2, saturated
  TexOpAddSigned = 8,
  TexOpAddSigned2x = 9,
  TexOpSubtract = 10,
  TexOpAddSmooth = 11,
  TexOpBlendDiffuseAlpha = 12,
  TexOpBlendTextureAlpha = 13,
  TexOpBlendFactorAlpha = 14,
};

/// Texture stage arguments (TsColorArg*, TsAlphaArg*); the modifiers are ORed in.
enum TextureArg : uint32_t {
  TexArgDiffuse = 0,            ///< the interpolated diffuse colour
  TexArgCurrent = 1,            ///< the previous stage's result (diffuse in stage 0)
  TexArgTexture = 2,            ///< this stage's texture
  TexArgTFactor = 3,            ///< RsTextureFactor
  TexArgSpecular = 4,           ///< the interpolated specular colour
  TexArgComplement = 0x10,      ///< modifier: 1 - x
  TexArgAlphaReplicate = 0x20,  ///< modifier: alpha in every channel
};

/// Texture addressing (TsAddress*).
enum TextureAddress : uint32_t {
  TexAddressWrap = 1,
  TexAddressMirror = 2,
  TexAddressClamp = 3,
  TexAddressBorder = 4,
};

/// Magnification filters (TsMagFilter).
enum MagFilter : uint32_t {
  MagFilterPoint = 1,
  MagFilterLinear = 2,
  MagFilterFlatCubic = 3,
  MagFilterGaussianCubic = 4,
  MagFilterAnisotropic = 5,
};

/// Minification filters (TsMinFilter).
enum MinFilter : uint32_t { MinFilterPoint = 1, MinFilterLinear = 2, MinFilterAnisotropic = 3 };

/// Mip filters (TsMipFilter).
enum MipFilter : uint32_t { MipFilterNone = 1, MipFilterPoint = 2, MipFilterLinear = 3 };

/// Transform slots (PlatformSetTransform).
enum TransformSlot : uint32_t {
  TransformWorld = 1,
  TransformView = 2,
  TransformProjection = 3,
};

/// What PlatformClear clears.
enum ClearFlags : uint32_t {
  ClearTarget = 0x1,   ///< the render target, to the colour
  ClearZBuffer = 0x2,  ///< the depth buffer, to z
  ClearStencil = 0x4,  ///< the stencil bits, to the stencil value
};

/// Primitive kinds.
enum PrimitiveType : uint32_t {
  PrimitivePointList = 1,
  PrimitiveLineList = 2,
  PrimitiveLineStrip = 3,
  PrimitiveTriangleList = 4,
  PrimitiveTriangleStrip = 5,
  PrimitiveTriangleFan = 6,
};

/// Light kinds.
enum LightType : uint32_t { LightPoint = 1, LightSpot = 2, LightDirectional = 3 };

/// Vertex-format bits: which fields a vertex holds, in this order in memory.
enum VertexFormatBits : uint32_t {
  FvfXyz = 0x002,           ///< x, y, z floats, transformed by world, view and projection
  FvfXyzRhw = 0x004,        ///< x, y in target pixels, z in 0..1, 1/w: already on screen
  FvfPositionMask = 0x00E,  ///< the position bits (with the blend-weight variants)
  FvfNormal = 0x010,        ///< normal x, y, z floats
  FvfReserved1 = 0x020,     ///< one unused 32-bit word
  FvfDiffuse = 0x040,       ///< 0xAARRGGBB diffuse colour
  FvfSpecular = 0x080,      ///< 0xAARRGGBB specular colour
  FvfTexCountMask = 0xF00,  ///< number of texture-coordinate sets, in bits 8 to 11
  FvfTex1 = 0x100,          ///< one set of texture coordinates
  FvfTex2 = 0x200,          ///< two sets
};

/// Shift of the texture-coordinate set count.
inline constexpr uint32_t FvfTexCountShift = 8;

/// The lit-vertex layout: x, y, z, a zero word, diffuse, specular, u, v (32 bytes).
inline constexpr uint32_t FvfLitVertex = FvfXyz | FvfReserved1 | FvfDiffuse | FvfSpecular | FvfTex1;
static_assert(FvfLitVertex == 0x1E2);
/// The screen-vertex layout: x, y, z, rhw, diffuse, specular, u, v (32 bytes).
inline constexpr uint32_t FvfScreenVertex = FvfXyzRhw | FvfDiffuse | FvfSpecular | FvfTex1;
static_assert(FvfScreenVertex == 0x1C4);

/// Floats in texture-coordinate set i of a vertex format: bits 16 + 2i hold 0 for 2, 1 for 3,
/// 2 for 4 and 3 for 1.
inline constexpr uint32_t VertexTexCoordFloats(uint32_t format, uint32_t set) {
  uint32_t code = (format >> (16 + 2 * set)) & 3u;
  return code == 0 ? 2u : code == 1 ? 3u : code == 2 ? 4u : 1u;
}

/// Byte offsets of the fields of one vertex format; -1 for a field it does not hold.
struct VertexLayout {
  int32_t stride;          ///< bytes per vertex; 0 for a format without a position
  int32_t position;        ///< 0 when present
  int32_t positionFloats;  ///< 3 for FvfXyz, 4 for FvfXyzRhw, 3 + weights for the blend forms
  int32_t normal;
  int32_t diffuse;
  int32_t specular;
  int32_t texCoord[8];    ///< first float of each set
  int32_t texCoordCount;  ///< sets present
};

/// The layout of a vertex format code. A code without position bits gives stride 0.
inline constexpr VertexLayout VertexFormatLayout(uint32_t format) {
  VertexLayout l = {0, -1, 0, -1, -1, -1, {-1, -1, -1, -1, -1, -1, -1, -1}, 0};
  uint32_t position = format & FvfPositionMask;
  if (position == 0) return l;
  // 0x2 xyz, 0x4 xyzrhw, 0x6..0xE xyz with 1..5 blend weights.
  l.positionFloats = position == FvfXyzRhw ? 4
                     : position == FvfXyz  ? 3
                                           : 3 + int32_t(position / 2 - 2);
  l.position = 0;
  int32_t at = 4 * l.positionFloats;
  if (format & FvfNormal) {
    l.normal = at;
    at += 12;
  }
  if (format & FvfReserved1) at += 4;
  if (format & FvfDiffuse) {
    l.diffuse = at;
    at += 4;
  }
  if (format & FvfSpecular) {
    l.specular = at;
    at += 4;
  }
  uint32_t sets = (format & FvfTexCountMask) >> FvfTexCountShift;
  if (sets > 8) sets = 8;
  l.texCoordCount = int32_t(sets);
  for (uint32_t i = 0; i < sets; ++i) {
    l.texCoord[i] = at;
    at += int32_t(4 * VertexTexCoordFloats(format, i));
  }
  l.stride = at;
  return l;
}
static_assert(VertexFormatLayout(FvfLitVertex).stride == 32);
static_assert(VertexFormatLayout(FvfScreenVertex).stride == 32);
static_assert(VertexFormatLayout(FvfScreenVertex).texCoord[0] == 24);
