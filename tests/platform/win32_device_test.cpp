// Pixel tests of the Direct3D 7 device, rendered into an off-screen back buffer: the device
// types and depth formats, the state a device starts with, the pixel rule of screen and
// transformed vertices, culling, stencil counting and the shadow tint, texture stages and the
// texture formats the device offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/common/device_defaults.h"
#include "platform/win32/device_types.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32_fixture.h"

namespace {

constexpr int Size = 64;

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
};

struct ColourVertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
constexpr uint32_t ColourVertexFormat = FvfXyz | FvfDiffuse | FvfTex1;

/// A screen quad in strip order: top-left, top-right, bottom-left, bottom-right (clockwise
/// on the screen, y down).
std::array<ScreenVertex, 4> ScreenQuad(float x0, float y0, float x1, float y1, float z,
                                       uint32_t colour) {
  return {{{x0, y0, z, 1, colour, 0, 0, 0},
           {x1, y0, z, 1, colour, 0, 1, 0},
           {x0, y1, z, 1, colour, 0, 0, 1},
           {x1, y1, z, 1, colour, 0, 1, 1}}};
}

/// The same quad as transformed vertices for identity world, view and projection.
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

class D3DDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.Open(Size, Size));
    device = target.device;
    PlatformSetRenderState(device, RsLighting, 0);
    PlatformSetRenderState(device, RsCullMode, CullNone);
    PlatformSetTextureStageState(device, 0, TsColorOp, TexOpSelectArg2);
    PlatformSetTextureStageState(device, 0, TsColorArg2, TexArgDiffuse);
    PlatformSetTextureStageState(device, 0, TsAlphaOp, TexOpSelectArg2);
    PlatformSetTextureStageState(device, 0, TsAlphaArg2, TexArgDiffuse);
    ASSERT_TRUE(PlatformBeginScene(device));
    Clear(0x000000);
  }
  void TearDown() override {
    PlatformEndScene(device);
    for (PlatformSurface* t : textures) PlatformReleaseSurface(t);
    target.Close();
  }

  void Clear(uint32_t colour) {
    ASSERT_TRUE(PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil, colour, 1.0f, 0));
    picture.clear();
  }
  bool Draw(const std::array<ScreenVertex, 4>& quad) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfScreenVertex, quad.data(), 4,
                                 0);
  }
  bool Draw(const std::array<ColourVertex, 4>& quad) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, ColourVertexFormat, quad.data(), 4,
                                 0);
  }
  /// A pixel of the frame drawn so far (the scene is ended to read it and begun again).
  uint32_t At(int x, int y) {
    if (picture.empty()) {
      PlatformEndScene(device);
      picture = target.Read();
      PlatformBeginScene(device);
    }
    return PixelAt(picture, Size, x, y);
  }

  /// A texture of the given format from pixels in that format (rows of width pixels).
  PlatformSurface* Texture(const PixelFormat& format, int w, int h, const void* pixels) {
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
    int bytes = static_cast<int>(format.bitCount / 8);
    for (int y = 0; y < h; ++y)
      std::memcpy(lock.bits + y * lock.pitch, static_cast<const uint8_t*>(pixels) + y * w * bytes,
                  static_cast<size_t>(w * bytes));
    PlatformUnlockSurface(t);
    return t;
  }

  D3DTarget target;
  PlatformDevice* device = nullptr;
  std::vector<uint8_t> picture;
  std::vector<PlatformSurface*> textures;
};

const PixelFormat A8R8G8B8 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF,
                              0xFF000000};
const PixelFormat A4R4G4B4 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF,
                              0xF000};
const PixelFormat A1R5G5B5 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F,
                              0x8000};
const PixelFormat R5G6B5 = {PixelFormatSize, PfRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0};

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
  return (a.flags & (PfRgb | PfAlphaPixels)) == (b.flags & (PfRgb | PfAlphaPixels)) &&
         a.bitCount == b.bitCount && a.redMask == b.redMask && a.greenMask == b.greenMask &&
         a.blueMask == b.blueMask && (!(a.flags & PfAlphaPixels) || a.alphaMask == b.alphaMask);
}

// Every device type is made on a video-memory back buffer, each offers a depth format with 8
// stencil bits, and numbers outside 1 to 4 are no device type.
TEST(D3DDeviceTypes, EveryTypeHasAStencilFormatAndCreates) {
  for (int32_t type = 1; type <= DeviceTypeCount; ++type) {
    D3DTarget t;
    EXPECT_TRUE(t.Open(32, 32, type)) << "device type " << type;
    t.Close();
  }
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  for (int32_t type : {0, 5, -1}) {
    PixelFormat f = {};
    EXPECT_FALSE(PlatformEnumDepthFormats(t.object, type, TakeStencilFormat, &f)) << type;
    EXPECT_EQ(PlatformCreateDevice(t.object, type, t.back), nullptr) << type;
  }
  t.Close();
}

// A new device holds the shared table's value in every state it is given from it.
TEST(D3DDeviceTypes, ANewDeviceStartsFromTheDefaultStateTable) {
  D3DTarget t;
  ASSERT_TRUE(t.Open(32, 32));
  static uint32_t rs[RenderStateCount];
  static uint32_t ts[TextureStageCount][TextureStageStateCount];
  SetDefaultDeviceStates(true, rs, ts);
  for (uint32_t state : DefaultedRenderStates) {
    DWORD value = 0xDEADBEEF;
    ASSERT_TRUE(SUCCEEDED(
        Native(t.device)->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value)));
    EXPECT_EQ(value, rs[state]) << "render state " << state;
  }
  for (uint32_t stage : {0u, 1u, 7u})
    for (uint32_t state : DefaultedStageStates) {
      DWORD value = 0xDEADBEEF;
      ASSERT_TRUE(SUCCEEDED(Native(t.device)->GetTextureStageState(
          stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), &value)));
      EXPECT_EQ(value, ts[stage][state]) << "stage " << stage << " state " << state;
    }
  t.Close();
}

// Edges on pixel coordinates take the pixels right of and below them: a quad from 24 to 44
// covers 24..43. Transformed vertices land on the same pixels as screen vertices.
TEST_F(D3DDevice, QuadsCoverThePixelsTheirEdgesEnclose) {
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
TEST_F(D3DDevice, CullingFollowsScreenWinding) {
  struct Case {
    bool transformed, reversed;
    uint32_t cull;
    bool drawn;
  };
  const Case cases[] = {
      {false, false, CullCcw, true}, {false, false, CullCw, false}, {false, true, CullCcw, false},
      {true, false, CullCcw, true},  {true, true, CullCcw, false},  {true, true, CullCw, true},
  };
  for (const Case& c : cases) {
    Clear(0x000000);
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
    EXPECT_EQ(At(16, 16) == 0xFFFFFF, c.drawn) << c.transformed << c.reversed << c.cull;
    EXPECT_EQ(At(48, 48) == 0xFFFFFF, c.drawn) << c.transformed << c.reversed << c.cull;
  }
}

// Shadow-volume counting: increments stop at 255, decrements at 0; then the shadow tint, black
// at alpha 0x60 where the stencil is above 0, keeps exactly 159/255 of the colour.
TEST_F(D3DDevice, StencilCountsWithSaturationAndTheTintKeeps159Of255) {
  Clear(0xFFFFFF);
  PlatformSetRenderState(device, RsZWriteEnable, 0);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
  PlatformSetRenderState(device, RsSrcBlend, BlendZero);  // colour stays as it is
  PlatformSetRenderState(device, RsDestBlend, BlendOne);
  PlatformSetRenderState(device, RsStencilEnable, 1);
  PlatformSetRenderState(device, RsStencilFunc, CmpAlways);
  auto bump = [&](float x0, int times, uint32_t op) {
    PlatformSetRenderState(device, RsStencilPass, op);
    for (int i = 0; i < times; ++i) ASSERT_TRUE(Draw(ScreenQuad(x0, 0, x0 + 16, 64, 0.5f, 0)));
  };
  bump(0, 300, StencilOpIncrSat);  // column A: 255
  bump(16, 2, StencilOpIncrSat);   // column B: 2 - 3 = 0, not 255
  bump(16, 3, StencilOpDecrSat);
  bump(32, 2, StencilOpIncrSat);  // column C: 2 - 1 = 1
  bump(32, 1, StencilOpDecrSat);
  EXPECT_EQ(At(8, 8), 0xFFFFFFu) << "stencil passes leave the colour alone";

  PlatformSetRenderState(device, RsStencilPass, StencilOpKeep);
  PlatformSetRenderState(device, RsSrcBlend, BlendSrcAlpha);
  PlatformSetRenderState(device, RsDestBlend, BlendInvSrcAlpha);
  PlatformSetRenderState(device, RsStencilFunc, CmpLess);  // ref 0 < stored
  PlatformSetRenderState(device, RsStencilRef, 0);
  ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 32, 0.5f, 0x60000000)));
  PlatformSetRenderState(device, RsAlphaBlendEnable, 0);
  PlatformSetRenderState(device, RsStencilFunc, CmpEqual);  // stored == 255
  PlatformSetRenderState(device, RsStencilRef, 255);
  ASSERT_TRUE(Draw(ScreenQuad(0, 32, 64, 64, 0.5f, 0xFF0000FF)));
  picture.clear();
  EXPECT_EQ(At(8, 16), 0x9F9F9Fu);   // A above 0: 255 x 159 / 255
  EXPECT_EQ(At(24, 16), 0xFFFFFFu);  // B back at 0
  EXPECT_EQ(At(40, 16), 0x9F9F9Fu);  // C at 1
  EXPECT_EQ(At(56, 16), 0xFFFFFFu);  // never touched
  EXPECT_EQ(At(8, 48), 0x0000FFu);   // A saturated at 255
  EXPECT_EQ(At(24, 48), 0xFFFFFFu);  // B did not wrap to 255
  EXPECT_EQ(At(40, 48), 0xFFFFFFu);
}

TEST_F(D3DDevice, TextureStageOperations) {
  const uint32_t texel = 0xFF4080C0;  // A R G B
  PlatformSurface* t = Texture(A8R8G8B8, 1, 1, &texel);
  ASSERT_NE(t, nullptr);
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
      {"add saturates", true, {TexOpAdd, TexArgTexture, TexArgDiffuse}, off, 0xC0FFFF},
      {"stage 0 off: diffuse", true, off, off, 0x808080},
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
    PlatformSetTexture(device, 0, c.textured ? t : nullptr);
    const Stage* stages[2] = {&c.stage0, &c.stage1};
    for (uint32_t s = 0; s < 2; ++s) {
      PlatformSetTextureStageState(device, s, TsColorOp, stages[s]->op);
      PlatformSetTextureStageState(device, s, TsColorArg1, stages[s]->arg1);
      PlatformSetTextureStageState(device, s, TsColorArg2, stages[s]->arg2);
    }
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, 0.5f, 0xFF808080)));
    EXPECT_TRUE(Near(At(32, 32), c.expected, 2))
        << c.what << ": got " << std::hex << At(32, 32) << ", expected " << c.expected;
  }
}

// The formats the texture table chooses from are offered, and a 2 x 2 picture in each comes
// out the same way up and in the same colours.
TEST_F(D3DDevice, TextureFormatsAndOrientation) {
  std::vector<PixelFormat> offered;
  ASSERT_TRUE(PlatformEnumTextureFormats(
      device,
      [](const PixelFormat* f, void* list) {
        static_cast<std::vector<PixelFormat>*>(list)->push_back(*f);
        return int32_t{EnumContinue};
      },
      &offered));
  const uint32_t argb[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  const uint16_t argb4444[4] = {0xFF00, 0xF0F0, 0xF00F, 0xFFFF};
  const uint16_t argb1555[4] = {0xFC00, 0x83E0, 0x801F, 0xFFFF};
  const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  struct Case {
    const char* what;
    const PixelFormat* format;
    const void* pixels;
  };
  const Case cases[] = {{"A8R8G8B8", &A8R8G8B8, argb},
                        {"A4R4G4B4", &A4R4G4B4, argb4444},
                        {"A1R5G5B5", &A1R5G5B5, argb1555},
                        {"R5G6B5", &R5G6B5, rgb565}};
  PlatformSetTextureStageState(device, 0, TsColorOp, TexOpSelectArg1);
  PlatformSetTextureStageState(device, 0, TsColorArg1, TexArgTexture);
  for (const Case& c : cases) {
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [&](const PixelFormat& f) { return SameFormat(f, *c.format); }))
        << c.what << " is not offered";
    PlatformSurface* t = Texture(*c.format, 2, 2, c.pixels);
    ASSERT_NE(t, nullptr) << c.what;
    Clear(0x000000);
    PlatformSetTexture(device, 0, t);
    ASSERT_TRUE(Draw(ScreenQuad(0, 0, 64, 64, 0.5f, 0xFFFFFFFF)));
    EXPECT_EQ(At(16, 16), 0xFF0000u) << c.what << " top left";
    EXPECT_EQ(At(48, 16), 0x00FF00u) << c.what << " top right";
    EXPECT_EQ(At(16, 48), 0x0000FFu) << c.what << " bottom left";
    EXPECT_EQ(At(48, 48), 0xFFFFFFu) << c.what << " bottom right";
  }
}

// The profiler's bars are drawn after the frame's scene has ended; the device draws them.
TEST_F(D3DDevice, DrawsOutsideAScene) {
  ASSERT_TRUE(PlatformEndScene(device));
  EXPECT_TRUE(Draw(ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00)));
  picture = target.Read();
  EXPECT_EQ(PixelAt(picture, Size, 8, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(picture, Size, 40, 8), 0x000000u);
  ASSERT_TRUE(PlatformBeginScene(device));
}

}  // namespace
