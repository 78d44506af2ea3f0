// Pixel tests of the OpenGL 3D device, rendered off-screen: the pixel rules of screen and
// transformed vertices, depth, stencil counting, culling, texture stages, blending, texture
// formats and lighting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/gl_fixture.h"

namespace {

constexpr int Size = 64;

struct ColourVertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
constexpr uint32_t ColourVertexFormat = FvfXyz | FvfDiffuse | FvfTex1;

struct NormalVertex {
  float x, y, z;
  float nx, ny, nz;
};

/// The same quad as transformed vertices, given in target pixels and turned into clip
/// coordinates for identity world, view and projection.
std::array<ColourVertex, 4> ClipQuad(float x0, float y0, float x1, float y1, float z,
                                     uint32_t colour) {
  auto cx = [](float x) { return x / (Size / 2.0f) - 1.0f; };
  auto cy = [](float y) { return 1.0f - y / (Size / 2.0f); };
  return {{{cx(x0), cy(y0), z, colour, 0, 0},
           {cx(x1), cy(y0), z, colour, 1, 0},
           {cx(x0), cy(y1), z, colour, 0, 1},
           {cx(x1), cy(y1), z, colour, 1, 1}}};
}

bool Near(uint32_t rgb, uint32_t expected, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    int a = static_cast<int>((rgb >> shift) & 0xFF),
        b = static_cast<int>((expected >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

class GlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.Open(Size, Size));
    device = target.device;
    // A plain untextured, unlit state to start from.
    PlatformSetRenderState(device, RsLighting, 0);
    PlatformSetRenderState(device, RsCullMode, CullNone);
    PlatformSetTextureStageState(device, 0, TsColorOp, TexOpSelectArg2);
    PlatformSetTextureStageState(device, 0, TsColorArg2, TexArgDiffuse);
    PlatformSetTextureStageState(device, 0, TsAlphaOp, TexOpSelectArg2);
    PlatformSetTextureStageState(device, 0, TsAlphaArg2, TexArgDiffuse);
    Clear(0x000000);
  }
  void TearDown() override {
    for (PlatformSurface* t : textures) PlatformReleaseSurface(t);
    target.Close();
  }

  void Clear(uint32_t colour) {
    ASSERT_TRUE(PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil, colour, 1.0f, 0));
  }
  bool Draw(const std::array<ScreenVertex, 4>& quad) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfScreenVertex, quad.data(), 4,
                                 0);
  }
  bool Draw(const std::array<ColourVertex, 4>& quad) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, ColourVertexFormat, quad.data(), 4,
                                 0);
  }
  uint32_t At(int x, int y) {
    if (picture.empty()) picture = target.Read();
    return PixelAt(picture, Size, x, y);
  }
  void Refresh() { picture.clear(); }

  /// A texture of the given format from pixels in that format (rows of width pixels).
  PlatformSurface* Texture(const PixelFormat& format, int w, int h, const void* pixels,
                           const uint8_t* palette = nullptr) {
    SurfaceDesc desc = {};
    desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
    desc.width = w;
    desc.height = h;
    desc.caps = CapsTexture;
    desc.caps2 = Caps2TextureManage;
    desc.format = format;
    PlatformSurface* t = PlatformCreateSurface(target.display, &desc);
    if (!t) return nullptr;
    textures.push_back(t);
    SurfaceLock lock = {};
    if (!PlatformLockSurface(t, LockWait, &lock)) return nullptr;
    int bytes = format.bitCount / 8;
    for (int y = 0; y < h; ++y)
      std::memcpy(lock.bits + y * lock.pitch, static_cast<const uint8_t*>(pixels) + y * w * bytes,
                  static_cast<size_t>(w * bytes));
    PlatformUnlockSurface(t);
    if (palette) {
      PlatformPalette* p = PlatformCreatePalette(
          target.display, PalCaps8Bit | PalCapsAllow256 | PalCapsAlpha, palette);
      bool set = PlatformSetSurfacePalette(t, p);
      PlatformReleasePalette(p);
      if (!set) return nullptr;
    }
    return t;
  }

  GlTarget target;
  PlatformDevice* device = nullptr;
  std::vector<uint8_t> picture;
  std::vector<PlatformSurface*> textures;
};

const PixelFormat A8R8G8B8 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF,
                              0xFF000000};
const PixelFormat A4R4G4B4 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF,
                              0xF000};
const PixelFormat R5G6B5 = {PixelFormatSize, PfRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
const PixelFormat Palette8 = {PixelFormatSize, PfRgb | PfPaletteIndexed8, 0, 8, 0, 0, 0, 0};

// Edges on pixel coordinates take the pixels right of and below them: a quad from 24 to 44
// covers 24..43. Transformed vertices land on the same pixels as screen vertices.
TEST_F(GlDevice, QuadsCoverThePixelsTheirEdgesEnclose) {
  struct Case {
    float x0, y0, x1, y1;
    bool transformed;
    int firstX, lastX, firstY, lastY;
  };
  const Case cases[] = {
      {24, 10, 44, 30, false, 24, 43, 10, 29},
      {24, 10, 44, 30, true, 24, 43, 10, 29},
      {2.5f, 40.25f, 7.5f, 47.75f, false, 3, 7, 41, 47},
      {0, 0, 64, 64, false, 0, 63, 0, 63},
      {0, 0, 64, 64, true, 0, 63, 0, 63},
  };
  for (const Case& c : cases) {
    Clear(0x000000);
    Refresh();
    ASSERT_TRUE(c.transformed ? Draw(ClipQuad(c.x0, c.y0, c.x1, c.y1, 0.5f, 0xFFFFFFFF))
                              : Draw(ScreenQuad(c.x0, c.y0, c.x1, c.y1, 0.5f, 0xFFFFFFFF)));
    int minX = Size, maxX = -1, minY = Size, maxY = -1, lit = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x)
        if (At(x, y) == 0xFFFFFF) {
          ++lit;
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    SCOPED_TRACE(testing::Message() << "quad " << c.x0 << "," << c.y0 << " - " << c.x1 << ","
                                    << c.y1 << (c.transformed ? " transformed" : " screen"));
    EXPECT_EQ(minX, c.firstX);
    EXPECT_EQ(maxX, c.lastX);
    EXPECT_EQ(minY, c.firstY);
    EXPECT_EQ(maxY, c.lastY);
    EXPECT_EQ(lit, (c.lastX - c.firstX + 1) * (c.lastY - c.firstY + 1));
  }
}

// Clockwise on the screen (y down) is the front: CullCcw keeps it, CullCw drops it.
TEST_F(GlDevice, CullingFollowsScreenWinding) {
  struct Case {
    bool transformed, reversed;
    uint32_t cull;
    bool drawn;
  };
  const Case cases[] = {
      {false, false, CullCcw, true}, {false, false, CullCw, false}, {false, false, CullNone, true},
      {false, true, CullCcw, false}, {false, true, CullCw, true},   {true, false, CullCcw, true},
      {true, false, CullCw, false},  {true, true, CullCcw, false},  {true, true, CullCw, true},
  };
  for (const Case& c : cases) {
    Clear(0x000000);
    Refresh();
    PlatformSetRenderState(device, RsCullMode, c.cull);
    if (c.transformed) {
      auto q = ClipQuad(8, 8, 56, 56, 0.5f, 0xFFFFFFFF);
      if (c.reversed) std::swap(q[1], q[2]);
      ASSERT_TRUE(Draw(q));
    } else {
      auto q = ScreenQuad(8, 8, 56, 56, 0.5f, 0xFFFFFFFF);
      if (c.reversed) std::swap(q[1], q[2]);
      ASSERT_TRUE(Draw(q));
    }
    SCOPED_TRACE(testing::Message()
                 << (c.transformed ? "transformed" : "screen")
                 << (c.reversed ? " counter-clockwise" : " clockwise") << " cull " << c.cull);
    // Both triangles of the strip: one point in each.
    EXPECT_EQ(At(16, 16) == 0xFFFFFF, c.drawn);
    EXPECT_EQ(At(48, 48) == 0xFFFFFF, c.drawn);
  }
}

TEST_F(GlDevice, DepthTestAndWrite) {
  struct Case {
    const char* what;
    uint32_t zEnable, zWrite;
    bool firstTransformed;
    float firstZ, secondZ;  // the second quad is always a screen quad
    uint32_t expected;
  };
  const Case cases[] = {
      {"nearer first", ZBufferOn, 1, false, 0.2f, 0.8f, 0xFF0000},
      {"farther first", ZBufferOn, 1, false, 0.8f, 0.2f, 0x00FF00},
      {"no depth test", ZBufferOff, 1, false, 0.2f, 0.8f, 0x00FF00},
      {"first writes no depth", ZBufferOn, 0, false, 0.2f, 0.8f, 0x00FF00},
      // Depth 0..1 of transformed vertices is the same depth as a screen vertex's z.
      {"transformed nearer", ZBufferOn, 1, true, 0.3f, 0.5f, 0xFF0000},
      {"transformed farther", ZBufferOn, 1, true, 0.7f, 0.5f, 0x00FF00},
  };
  for (const Case& c : cases) {
    Clear(0x000000);
    Refresh();
    PlatformSetRenderState(device, RsZEnable, c.zEnable);
    PlatformSetRenderState(device, RsZWriteEnable, c.zWrite);
    ASSERT_TRUE(c.firstTransformed ? Draw(ClipQuad(8, 8, 56, 56, c.firstZ, 0xFFFF0000))
                                   : Draw(ScreenQuad(8, 8, 56, 56, c.firstZ, 0xFFFF0000)));
    PlatformSetRenderState(device, RsZWriteEnable, 1);
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, c.secondZ, 0xFF00FF00)));
    EXPECT_EQ(At(32, 32), c.expected) << c.what;
  }
  // Transformed geometry outside depth 0..1 is clipped away.
  Clear(0x000000);
  Refresh();
  PlatformSetRenderState(device, RsZEnable, ZBufferOff);
  ASSERT_TRUE(Draw(ClipQuad(8, 8, 56, 56, -0.1f, 0xFFFFFFFF)));
  ASSERT_TRUE(Draw(ClipQuad(8, 8, 56, 56, 1.1f, 0xFFFFFFFF)));
  EXPECT_EQ(At(32, 32), 0x000000u);
}

// Shadow-volume counting: increments stop at 255, decrements at 0, and "0 < stencil" then
// selects the pixels left above zero.
TEST_F(GlDevice, StencilCountsWithSaturation) {
  PlatformSetRenderState(device, RsZWriteEnable, 0);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
  PlatformSetRenderState(device, RsSrcBlend, BlendZero);  // colour stays as it is
  PlatformSetRenderState(device, RsDestBlend, BlendOne);
  PlatformSetRenderState(device, RsStencilEnable, 1);
  PlatformSetRenderState(device, RsStencilFunc, CmpAlways);
  PlatformSetRenderState(device, RsStencilFail, StencilOpKeep);
  PlatformSetRenderState(device, RsStencilZFail, StencilOpKeep);
  auto bump = [&](float x0, int times, uint32_t op) {
    PlatformSetRenderState(device, RsStencilPass, op);
    for (int i = 0; i < times; ++i) ASSERT_TRUE(Draw(ScreenQuad(x0, 0, x0 + 16, 64, 0.5f, 0)));
  };
  bump(0, 300, StencilOpIncrSat);  // column A: 255
  bump(16, 2, StencilOpIncrSat);   // column B: 2 - 3 = 0, not 255
  bump(16, 3, StencilOpDecrSat);
  bump(32, 2, StencilOpIncrSat);  // column C: 2 - 1 = 1
  bump(32, 1, StencilOpDecrSat);
  EXPECT_EQ(At(8, 8), 0x000000u) << "stencil passes leave the colour alone";

  PlatformSetRenderState(device, RsStencilPass, StencilOpKeep);
  PlatformSetRenderState(device, RsSrcBlend, BlendOne);
  PlatformSetRenderState(device, RsDestBlend, BlendZero);
  PlatformSetRenderState(device, RsStencilFunc, CmpLess);  // ref 0 < stored
  PlatformSetRenderState(device, RsStencilRef, 0);
  ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 32, 0.5f, 0xFFFFFFFF)));
  PlatformSetRenderState(device, RsStencilFunc, CmpEqual);  // stored == 255
  PlatformSetRenderState(device, RsStencilRef, 255);
  ASSERT_TRUE(Draw(ScreenQuad(0, 32, 64, 64, 0.5f, 0xFF0000FF)));
  Refresh();
  EXPECT_EQ(At(8, 16), 0xFFFFFFu);   // A above 0
  EXPECT_EQ(At(24, 16), 0x000000u);  // B back at 0
  EXPECT_EQ(At(40, 16), 0xFFFFFFu);  // C at 1
  EXPECT_EQ(At(56, 16), 0x000000u);  // never touched
  EXPECT_EQ(At(8, 48), 0x0000FFu);   // A saturated at 255
  EXPECT_EQ(At(24, 48), 0x000000u);  // B did not wrap to 255
  EXPECT_EQ(At(40, 48), 0x000000u);
}

TEST_F(GlDevice, TextureStageOperations) {
  const uint32_t texel = 0xFF4080C0;  // A R G B
  PlatformSurface* t = Texture(A8R8G8B8, 1, 1, &texel);
  ASSERT_NE(t, nullptr);
  const uint32_t diffuse = 0xFF808080;
  struct Stage {
    uint32_t op, arg1, arg2;
  };
  struct Case {
    const char* what;
    bool textured;
    Stage stage0, stage1;
    uint32_t expected;
  };
  const Stage off = {TexOpDisable, TexArgTexture, TexArgCurrent};
  const Case cases[] = {
      {"modulate", true, {TexOpModulate, TexArgTexture, TexArgDiffuse}, off, 0x204060},
      {"select texture", true, {TexOpSelectArg1, TexArgTexture, TexArgDiffuse}, off, 0x4080C0},
      {"select diffuse", true, {TexOpSelectArg2, TexArgTexture, TexArgDiffuse}, off, 0x808080},
      {"add saturates", true, {TexOpAdd, TexArgTexture, TexArgDiffuse}, off, 0xC0FFFF},
      {"stage 0 off: diffuse", true, off, off, 0x808080},
      {"no texture reads white",
       false,
       {TexOpModulate, TexArgTexture, TexArgDiffuse},
       off,
       0x808080},
      {"second stage modulates the first",
       true,
       {TexOpSelectArg1, TexArgTexture, TexArgDiffuse},
       {TexOpModulate, TexArgCurrent, TexArgDiffuse},
       0x204060},
      {"complemented texture",
       true,
       {TexOpSelectArg1, TexArgTexture | TexArgComplement, TexArgDiffuse},
       off,
       0xBF7F3F},
  };
  for (const Case& c : cases) {
    Clear(0x000000);
    Refresh();
    PlatformSetTexture(device, 0, c.textured ? t : nullptr);
    const Stage* stages[2] = {&c.stage0, &c.stage1};
    for (uint32_t s = 0; s < 2; ++s) {
      PlatformSetTextureStageState(device, s, TsColorOp, stages[s]->op);
      PlatformSetTextureStageState(device, s, TsColorArg1, stages[s]->arg1);
      PlatformSetTextureStageState(device, s, TsColorArg2, stages[s]->arg2);
    }
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, 0.5f, diffuse)));
    EXPECT_TRUE(Near(At(32, 32), c.expected, 2))
        << c.what << ": got " << std::hex << At(32, 32) << ", expected " << c.expected;
  }
}

// Source alpha over the target; the alpha comes from the stage's alpha operation.
TEST_F(GlDevice, AlphaBlending) {
  const uint32_t texel = 0x80FFFFFF;
  PlatformSurface* t = Texture(A8R8G8B8, 1, 1, &texel);
  ASSERT_NE(t, nullptr);
  struct Case {
    const char* what;
    uint32_t background, diffuse;
    uint32_t alphaOp, alphaArg1;
    uint32_t src, dest;
    uint32_t expected;
  };
  const Case cases[] = {
      {"diffuse alpha", 0x0000FF, 0x80FF0000, TexOpSelectArg2, TexArgTexture, BlendSrcAlpha,
       BlendInvSrcAlpha, 0x80007F},
      {"texture alpha x diffuse alpha", 0x0000FF, 0xFFFF0000, TexOpModulate, TexArgTexture,
       BlendSrcAlpha, BlendInvSrcAlpha, 0x80007F},
      // The shadow tint: black at 0x60 keeps 159/255 of the colour.
      {"shadow tint", 0xC8C8C8, 0x60000000, TexOpSelectArg2, TexArgTexture, BlendSrcAlpha,
       BlendInvSrcAlpha, 0x7C7C7C},
      {"additive", 0x402010, 0xFF204080, TexOpSelectArg2, TexArgTexture, BlendOne, BlendOne,
       0x606090},
      {"zero, one keeps the target", 0x336699, 0xFFFFFFFF, TexOpSelectArg2, TexArgTexture,
       BlendZero, BlendOne, 0x336699},
  };
  PlatformSetTexture(device, 0, t);
  PlatformSetTextureStageState(device, 0, TsColorOp, TexOpSelectArg2);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
  for (const Case& c : cases) {
    Clear(c.background);
    Refresh();
    PlatformSetTextureStageState(device, 0, TsAlphaOp, c.alphaOp);
    PlatformSetTextureStageState(device, 0, TsAlphaArg1, c.alphaArg1);
    PlatformSetTextureStageState(device, 0, TsAlphaArg2, TexArgDiffuse);
    PlatformSetRenderState(device, RsSrcBlend, c.src);
    PlatformSetRenderState(device, RsDestBlend, c.dest);
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, 0.5f, c.diffuse)));
    EXPECT_TRUE(Near(At(32, 32), c.expected, 2))
        << c.what << ": got " << std::hex << At(32, 32) << ", expected " << c.expected;
  }
}

// A 2 x 2 picture in each texture format: the first row is at v = 0, the top of the quad,
// and every format expands to the same colours.
TEST_F(GlDevice, TextureFormatsAndOrientation) {
  const uint32_t argb[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const uint16_t argb4444[4] = {0xFF00, 0xF0F0, 0xF00F, 0xFFFF};
  const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  const uint8_t indices[4] = {3, 2, 1, 0};
  uint8_t palette[4 * PaletteEntryCount] = {};
  const uint8_t entries[4][4] = {{255, 255, 255, 255},
                                 {0, 0, 255, 255},
                                 {0, 255, 0, 255},
                                 {255, 0, 0, 255}};  // red, green, blue, alpha
  std::memcpy(palette, entries, sizeof entries);
  struct Case {
    const char* what;
    const PixelFormat* format;
    const void* pixels;
    const uint8_t* palette;
  };
  const Case cases[] = {{"A8R8G8B8", &A8R8G8B8, argb, nullptr},
                        {"A4R4G4B4", &A4R4G4B4, argb4444, nullptr},
                        {"R5G6B5", &R5G6B5, rgb565, nullptr},
                        {"palettised", &Palette8, indices, palette}};
  PlatformSetTextureStageState(device, 0, TsColorOp, TexOpSelectArg1);
  PlatformSetTextureStageState(device, 0, TsColorArg1, TexArgTexture);
  for (const Case& c : cases) {
    PlatformSurface* t = Texture(*c.format, 2, 2, c.pixels, c.palette);
    ASSERT_NE(t, nullptr) << c.what;
    Clear(0x000000);
    Refresh();
    PlatformSetTexture(device, 0, t);
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF)));
    EXPECT_EQ(At(16, 16), 0xFF0000u) << c.what << " top left";
    EXPECT_EQ(At(48, 16), 0x00FF00u) << c.what << " top right";
    EXPECT_EQ(At(16, 48), 0x0000FFu) << c.what << " bottom left";
    EXPECT_EQ(At(48, 48), 0xFFFFFFu) << c.what << " bottom right";
  }
}

// The camera's path: a left-handed perspective projection with depth 0..1 between the near
// and far planes, y up; lit-vertex layout colours drawn unlit.
TEST_F(GlDevice, PerspectiveProjectionKeepsUpRightAndDepth) {
  struct LitVertex {
    float x, y, z;
    uint32_t reserved, diffuse, specular;
    float u, v;
  };
  const float n = 1, f = 10, q = f / (f - n);
  const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -n * q, 0};
  ASSERT_TRUE(PlatformSetTransform(device, TransformProjection, projection));
  auto quad = [](float x0, float y0, float x1, float y1, float z, uint32_t c) {
    return std::array<LitVertex, 4>{{{x0, y1, z, 0, c, 0xFFFFFFFF, 0, 0},
                                     {x1, y1, z, 0, c, 0xFFFFFFFF, 0, 0},
                                     {x0, y0, z, 0, c, 0xFFFFFFFF, 0, 0},
                                     {x1, y0, z, 0, c, 0xFFFFFFFF, 0, 0}}};
  };
  auto draw = [&](const std::array<LitVertex, 4>& v) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfLitVertex, v.data(), 4, 0);
  };
  // Far green over the whole view, then near red on the upper right quarter of the view.
  ASSERT_TRUE(draw(quad(-8, -8, 8, 8, 8, 0xFF00FF00)));
  ASSERT_TRUE(draw(quad(0, 0, 5, 5, 5, 0xFFFF0000)));
  // Drawn after both and farther away: hidden everywhere.
  ASSERT_TRUE(draw(quad(-9, -9, 9, 9, 9, 0xFF0000FF)));
  // In front of the near plane: clipped away.
  ASSERT_TRUE(draw(quad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF)));
  int minX = Size, maxX = -1, minY = Size, maxY = -1;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      uint32_t c = At(x, y);
      ASSERT_TRUE(c == 0xFF0000 || c == 0x00FF00) << x << "," << y << ": " << std::hex << c;
      if (c == 0xFF0000) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  EXPECT_EQ(minX, 32);
  EXPECT_EQ(maxX, 63);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 31);
}

// Flat shading gives each triangle of a strip the colour of its first vertex.
TEST_F(GlDevice, FlatShadingTakesTheFirstVertexColour) {
  auto strip = ScreenQuad(0, 0, 64, 64, 0.5f, 0);
  const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  for (int i = 0; i < 4; ++i) strip[i].diffuse = colours[i];
  PlatformSetRenderState(device, RsShadeMode, ShadeFlat);
  ASSERT_TRUE(Draw(strip));
  EXPECT_EQ(At(8, 8), 0xFF0000u);    // triangle 0, 1, 2
  EXPECT_EQ(At(56, 56), 0x00FF00u);  // triangle 1, 3, 2
  Refresh();
  PlatformSetRenderState(device, RsShadeMode, ShadeGouraud);
  ASSERT_TRUE(Draw(strip));
  EXPECT_NE(At(8, 8), 0xFF0000u);
}

// The meshes' glint: stage 1 adds a ramp texture read at the second coordinate set, clamped
// in u, to what stage 0 made of the diffuse colour.
TEST_F(GlDevice, SecondStageAddsAClampedRampFromTheSecondSet) {
  struct TwoSetVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u0, v0, u1, v1;
  };
  const uint32_t ramp[2] = {0xFF000000, 0xFF00FF00};
  PlatformSurface* t = Texture(A8R8G8B8, 2, 1, ramp);
  ASSERT_NE(t, nullptr);
  const uint32_t d = 0xFF202020;
  // Set 0 reads the green end everywhere; set 1 runs from -1 at the left edge to 2 at the right.
  const TwoSetVertex quad[4] = {{0, 0, 0.5f, 1, d, 0.75f, 0.5f, -1, 0.5f},
                                {64, 0, 0.5f, 1, d, 0.75f, 0.5f, 2, 0.5f},
                                {0, 64, 0.5f, 1, d, 0.75f, 0.5f, -1, 0.5f},
                                {64, 64, 0.5f, 1, d, 0.75f, 0.5f, 2, 0.5f}};
  PlatformSetTextureStageState(device, 0, TsColorOp, TexOpModulate);
  PlatformSetTextureStageState(device, 0, TsColorArg1, TexArgTexture);
  PlatformSetTextureStageState(device, 1, TsColorOp, TexOpAdd);
  PlatformSetTextureStageState(device, 1, TsColorArg1, TexArgTexture);
  PlatformSetTextureStageState(device, 1, TsColorArg2, TexArgCurrent);
  PlatformSetTextureStageState(device, 1, TsAlphaOp, TexOpSelectArg2);
  PlatformSetTextureStageState(device, 1, TsAlphaArg2, TexArgCurrent);
  PlatformSetTextureStageState(device, 1, TsTexCoordIndex, 1);
  PlatformSetTextureStageState(device, 1, TsAddressU, TexAddressClamp);
  PlatformSetTexture(device, 1, t);
  ASSERT_TRUE(PlatformDrawPrimitive(device, PrimitiveTriangleStrip,
                                    FvfXyzRhw | FvfDiffuse | FvfTex2, quad, 4, 0));
  EXPECT_EQ(At(16, 32), 0x202020u);  // u -0.25: clamped to the dark end (wrapping: green)
  EXPECT_EQ(At(28, 32), 0x202020u);  // u 0.31
  EXPECT_EQ(At(36, 32), 0x20FF20u);  // u 0.69
  EXPECT_EQ(At(48, 32), 0x20FF20u);  // u 1.25: clamped to the bright end (wrapping: dark)
}

// A point light in front of two quads: the one whose normal faces it is lit, the other gets
// only the ambient light; a vertex without a diffuse colour takes the material's.
TEST_F(GlDevice, PointLightLightsTheSideFacingIt) {
  DeviceLight light = {};
  light.type = LightPoint;
  light.diffuse = {1, 1, 1, 0};
  light.position[2] = -4;  // on the viewer's side of the quads (z grows away from the viewer)
  light.range = 1e18f;
  light.attenuation0 = 1;
  ASSERT_TRUE(PlatformSetLight(device, 0, &light));
  ASSERT_TRUE(PlatformLightEnable(device, 0, true));
  DeviceMaterial material = {};
  material.diffuse = {0, 1, 0, 1};
  material.ambient = {1, 1, 1, 1};
  ASSERT_TRUE(PlatformSetMaterial(device, &material));
  PlatformSetRenderState(device, RsLighting, 1);
  PlatformSetRenderState(device, RsAmbient, 0x00202020);
  auto quad = [](float x0, float x1, float nz) {
    return std::array<NormalVertex, 4>{{{x0, 0.5f, 0.5f, 0, 0, nz},
                                        {x1, 0.5f, 0.5f, 0, 0, nz},
                                        {x0, -0.5f, 0.5f, 0, 0, nz},
                                        {x1, -0.5f, 0.5f, 0, 0, nz}}};
  };
  auto facing = quad(-0.9f, -0.1f, -1), away = quad(0.1f, 0.9f, 1);
  ASSERT_TRUE(PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfXyz | FvfNormal,
                                    facing.data(), 4, 0));
  ASSERT_TRUE(
      PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfXyz | FvfNormal, away.data(), 4, 0));
  uint32_t lit = At(16, 32), dark = At(48, 32);
  EXPECT_GT((lit >> 8) & 0xFF, 0xE0u) << std::hex << lit;             // N.L near 1, green material
  EXPECT_TRUE(Near(lit & 0xFF00FF, 0x200020, 2)) << std::hex << lit;  // ambient only in red, blue
  EXPECT_TRUE(Near(dark, 0x202020, 2)) << std::hex << dark;           // ambient only

  // With the vertex colour as the diffuse source, the lit side takes the vertex's colour.
  struct ColouredNormal {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
  };
  Clear(0x000000);
  Refresh();
  PlatformSetRenderState(device, RsAmbient, 0);
  PlatformSetRenderState(device, RsDiffuseMaterialSource, MaterialFromColor1);
  PlatformSetRenderState(device, RsAmbientMaterialSource, MaterialFromMaterial);
  const ColouredNormal red[4] = {{-0.9f, 0.5f, 0.5f, 0, 0, -1, 0xFFFF0000},
                                 {-0.1f, 0.5f, 0.5f, 0, 0, -1, 0xFFFF0000},
                                 {-0.9f, -0.5f, 0.5f, 0, 0, -1, 0xFFFF0000},
                                 {-0.1f, -0.5f, 0.5f, 0, 0, -1, 0xFFFF0000}};
  ASSERT_TRUE(PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfXyz | FvfNormal | FvfDiffuse,
                                    red, 4, 0));
  uint32_t coloured = At(16, 32);
  EXPECT_GT(coloured >> 16, 0xE0u) << std::hex << coloured;
  EXPECT_LT(coloured & 0xFFFF, 0x0404u) << std::hex << coloured;
}

TEST_F(GlDevice, FramesCanBeReadAndWrittenAsPng) {
  ASSERT_TRUE(Draw(ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00)));
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(PlatformCaptureFrame(&rgba, &w, &h));
  ASSERT_EQ(w, Size);
  ASSERT_EQ(h, Size);
  EXPECT_EQ(PixelAt(rgba, w, 8, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(rgba, w, 40, 8), 0x000000u);
  char path[] = "/tmp/kulo01-gl-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(WritePng(path, rgba.data(), w, h));
  std::FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
  std::fclose(f);
  std::remove(path);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
  // Presenting to the (off-screen) window leaves the back buffer as it was.
  WindowRect client = PlatformGetClientRect(target.window);
  PlatformClientToScreen(target.window, &client.left, &client.top);
  PlatformClientToScreen(target.window, &client.right, &client.bottom);
  EXPECT_TRUE(PlatformBlit(target.primary, &client, target.back, BlitWait));
  Refresh();
  EXPECT_EQ(At(8, 8), 0x00FF00u);
}

}  // namespace
