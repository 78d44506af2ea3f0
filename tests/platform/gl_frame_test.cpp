// Frames on the OpenGL device drawn the way the game draws them, pixel for pixel as the same
// calls drawn one at a time into the back buffer: overlay strips gathered into one draw, mesh
// vertices kept on the device from their first draw, and frames drawn straight into a window
// of the back buffer's size once it has been presented there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gl_fixture.h"
#include "platform/sdl/testing/sdl_testing.h"

namespace {

constexpr int Size = TargetSize;

struct ColourVertex {
  float x, y, z;
  uint32_t diffuse;
};
constexpr uint32_t ColourVertexFormat = FvfXyz | FvfDiffuse;

std::array<ScreenVertex, 4> Quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  return ScreenQuad(x0, y0, x1, y1, 0.5f, colour);
}

const PixelFormat A8R8G8B8 = {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF,
                              0xFF000000};

class GlFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.Open(Size, Size));
    device = target.device;
    // Texture times vertex colour, blended by alpha, as the overlay draws.
    PlatformSetRenderState(device, RsLighting, 0);
    PlatformSetRenderState(device, RsCullMode, CullNone);
    PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
    PlatformSetRenderState(device, RsSrcBlend, BlendSrcAlpha);
    PlatformSetRenderState(device, RsDestBlend, BlendInvSrcAlpha);
    PlatformSetTextureStageState(device, 0, TsColorArg2, TexArgDiffuse);
    PlatformSetTextureStageState(device, 0, TsAlphaOp, TexOpModulate);
    PlatformSetTextureStageState(device, 0, TsAlphaArg2, TexArgDiffuse);
    PlatformSetTextureStageState(device, 0, TsMagFilter, MagFilterLinear);
    PlatformSetTextureStageState(device, 0, TsMinFilter, MinFilterLinear);
    texture = Texture(0);
    ASSERT_NE(texture, nullptr);
  }
  void TearDown() override {
    PlatformReleaseSurface(texture);
    target.Close();
  }

  /// An 8 x 8 texture of alpha steps whose colour depends on seed.
  PlatformSurface* Texture(uint32_t seed) {
    SurfaceDesc desc = {};
    desc.flags = SdCaps | SdWidth | SdHeight | SdPixelFormat;
    desc.width = 8;
    desc.height = 8;
    desc.caps = CapsTexture;
    desc.format = A8R8G8B8;
    PlatformSurface* t = PlatformCreateSurface(target.display, &desc);
    if (t && !Fill(t, seed)) {
      PlatformReleaseSurface(t);
      return nullptr;
    }
    return t;
  }
  bool Fill(PlatformSurface* t, uint32_t seed) {
    SurfaceLock lock = {};
    if (!PlatformLockSurface(t, LockWait, &lock)) return false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint32_t p =
            (static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 24) |
            ((seed * 0x35A7u + static_cast<uint32_t>(x * 0x1F00 + y * 0x21)) & 0xFFFFFFu);
        std::memcpy(lock.bits + y * lock.pitch + 4 * x, &p, 4);
      }
    return PlatformUnlockSurface(t);
  }

  bool Clear(uint32_t colour) {
    return PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil, colour, 1.0f, 0);
  }
  bool Draw(const std::array<ScreenVertex, 4>& q) {
    return PlatformDrawPrimitive(device, PrimitiveTriangleStrip, FvfScreenVertex, q.data(), 4, 0);
  }
  bool Present() {
    WindowRect client = PlatformGetClientRect(target.window);
    PlatformClientToScreen(target.window, &client.left, &client.top);
    PlatformClientToScreen(target.window, &client.right, &client.bottom);
    return PlatformBlit(target.primary, &client, target.back, BlitWait);
  }
  std::vector<uint8_t> Window() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(PlatformCaptureWindow(&rgba, &w, &h));
    return rgba;
  }

  GlTarget target;
  PlatformDevice* device = nullptr;
  PlatformSurface* texture = nullptr;
};

// Each sequence is drawn once as it comes, and once with the picture read after every call
// (which draws whatever waits): the two pictures must be the same.
TEST_F(GlFrame, GatheredStripsDrawWhatTheSeparateDrawsDraw) {
  using Step = std::function<void()>;
  auto glyphs = [&](float x, float y, uint32_t colour) {
    return Step([=, this] {
      for (int i = 0; i < 6; ++i)
        Draw(Quad(x + 3.5f * static_cast<float>(i), y, x + 3.5f * static_cast<float>(i) + 5.25f,
                  y + 6.5f, colour));
    });
  };
  const uint16_t ring[10] = {1, 3, 2, 7, 6, 4, 5, 0, 1, 3};
  const ScreenVertex frame[8] = {
      {4, 4, 0, 1, 0xC0FF8000, 0, 0, 0},   {8, 8, 0, 1, 0xC0FF8000, 0, 1, 0},
      {56, 8, 0, 1, 0xC0FF8000, 0, 0, 1},  {60, 4, 0, 1, 0xC0FF8000, 0, 1, 1},
      {4, 60, 0, 1, 0xC0FF8000, 0, 0, 0},  {8, 56, 0, 1, 0xC0FF8000, 0, 1, 0},
      {56, 56, 0, 1, 0xC0FF8000, 0, 0, 1}, {60, 60, 0, 1, 0xC0FF8000, 0, 1, 1}};
  const ColourVertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 0x8000FF00},
                                    {0.0f, 0.7f, 0.5f, 0x8000FF00},
                                    {0.6f, -0.4f, 0.5f, 0x8000FF00}};
  PlatformSurface* other = Texture(7);
  ASSERT_NE(other, nullptr);
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"overlapping glyphs of one text", {glyphs(3, 5, 0xFFFFFFFF)}},
      {"texts with back faces culled, as the frame draws its caption",
       {[&] { PlatformSetRenderState(device, RsCullMode, CullCcw); }, glyphs(3, 5, 0xFFFFFFFF),
        glyphs(5, 9, 0xFF00FF00), [&] { PlatformSetRenderState(device, RsCullMode, CullNone); }}},
      {"texts in two colours and fills without texture between them",
       {glyphs(3, 5, 0xFFFFFF00), [&] { PlatformSetTexture(device, 0, nullptr); },
        [&] { Draw(Quad(10, 20, 40, 30, 0x800000FF)); },
        [&] { PlatformSetTexture(device, 0, texture); }, glyphs(12, 24, 0xFF00FFFF)}},
      {"a frame drawn from indices between quads",
       {glyphs(3, 30, 0xFFFFFFFF),
        [&] {
          PlatformDrawIndexedPrimitive(device, PrimitiveTriangleStrip, FvfScreenVertex, frame, 8,
                                       ring, 10, 0);
        },
        glyphs(20, 40, 0xFF80FF80)}},
      {"a blend and a viewport change between quads",
       {glyphs(3, 5, 0xFFFFFFFF), [&] { PlatformSetRenderState(device, RsDestBlend, BlendOne); },
        glyphs(6, 8, 0x80FF0000),
        [&] {
          const DeviceViewport half = {0, 0, Size / 2, Size, 0, 1};
          PlatformSetViewport(device, &half);
        },
        glyphs(9, 20, 0xFFFFFFFF)}},
      {"a transformed draw between quads",
       {glyphs(3, 5, 0xFFFFFFFF),
        [&] {
          PlatformDrawPrimitive(device, PrimitiveTriangleList, ColourVertexFormat, triangle, 3, 0);
        },
        glyphs(4, 7, 0xFF0080FF)}},
      {"another texture, and the first one's pixels changed between its quads",
       {glyphs(3, 5, 0xFFFFFFFF), [&] { PlatformSetTexture(device, 0, other); },
        glyphs(3, 15, 0xFFFFFFFF), [&] { PlatformSetTexture(device, 0, texture); },
        glyphs(3, 25, 0xFFFFFFFF), [&] { Fill(texture, 99); }, glyphs(3, 35, 0xFFFFFFFF)}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> pictures[2];
    for (int separate = 0; separate < 2; ++separate) {
      PlatformSetTexture(device, 0, texture);
      PlatformSetRenderState(device, RsDestBlend, BlendInvSrcAlpha);
      const DeviceViewport whole = {0, 0, Size, Size, 0, 1};
      PlatformSetViewport(device, &whole);
      ASSERT_TRUE(Fill(texture, 0));
      ASSERT_TRUE(Clear(0x203040));
      for (const Step& step : c.steps) {
        step();
        if (separate) target.Read();
      }
      pictures[separate] = target.Read();
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << c.what;
  }
  PlatformSetTexture(device, 0, nullptr);
  PlatformReleaseSurface(other);
}

// A mesh's vertices are drawn from the device's copy once seen; what the program writes into
// them in place (as the highlight pass does) shows in the next draw.
TEST_F(GlFrame, VerticesChangedInPlaceDrawAsTheyAreNow) {
  PlatformSetTexture(device, 0, nullptr);
  PlatformSetRenderState(device, RsAlphaBlendEnable, 0);
  // A strip of 32 vertices: a band across the middle, left half and right half.
  std::vector<ColourVertex> strip;
  for (int i = 0; i < 16; ++i) {
    const float x = -1.0f + 2.0f * static_cast<float>(i) / 15.0f;
    strip.push_back({x, 0.25f, 0.5f, 0xFF0000FF});
    strip.push_back({x, -0.25f, 0.5f, 0xFF0000FF});
  }
  auto draw = [&] {
    EXPECT_TRUE(Clear(0x000000));
    EXPECT_TRUE(PlatformDrawPrimitive(device, PrimitiveTriangleStrip, ColourVertexFormat,
                                      strip.data(), 32, 0));
    return target.Read();
  };
  const struct {
    uint32_t colour;
    int draws;  // drawn this often unchanged
  } cases[] = {{0xFF0000FF, 2}, {0xFF00FF00, 1}, {0xFFFF0000, 3}, {0xFF00FF00, 1}};
  for (const auto& c : cases) {
    for (ColourVertex& v : strip) v.diffuse = c.colour;
    for (int n = 0; n < c.draws; ++n)
      EXPECT_EQ(PixelAt(draw(), Size, 32, 32), c.colour & 0xFFFFFFu) << std::hex << c.colour;
  }
}

// A back buffer of its window's size is drawn in the window (frames that start with a clear
// of everything); the window then shows what the back buffer's own framebuffer would have
// held, as it does for frames that do not start so and stay in the back buffer.
TEST_F(GlFrame, FramesOfTheWindowsSizeGoStraightToTheWindow) {
  auto frame = [&](uint32_t colour) {
    EXPECT_TRUE(Clear(0x102030));
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Draw(Quad(4.0f + 9.5f * static_cast<float>(i), 6,
                            30.5f + 7.0f * static_cast<float>(i), 50, colour)));
  };
  // A frame whose first work is a draw (of nothing) is drawn in the back buffer's own.
  EXPECT_TRUE(Draw(Quad(0, 0, 0, 0, 0xFFFFFFFF)));
  frame(0xC0FFFFFF);
  const std::vector<uint8_t> drawn = target.Read();
  EXPECT_FALSE(SdlFrameInWindow(target.back));
  ASSERT_TRUE(Present());
  const std::vector<uint8_t> shown = Window();
  EXPECT_TRUE(shown == drawn);
  for (int n = 0; n < 3; ++n) {
    frame(0xC0FFFFFF);
    EXPECT_TRUE(SdlFrameInWindow(target.back));
    EXPECT_TRUE(target.Read() == drawn) << "frame " << n;
    ASSERT_TRUE(Present());
    EXPECT_TRUE(Window() == shown) << "frame " << n;
    ASSERT_TRUE(Present()) << "again, with nothing drawn";
    EXPECT_TRUE(Window() == shown) << "frame " << n;
  }
  // A frame that only draws over the last one keeps it in the back buffer's framebuffer.
  frame(0xC0FFFFFF);
  ASSERT_TRUE(Present());
  EXPECT_TRUE(Draw(Quad(0, 0, 8, 8, 0xFFFF0000)));
  target.Read();
  EXPECT_FALSE(SdlFrameInWindow(target.back));
  ASSERT_TRUE(Present());
  // A window of another size shows the back buffer stretched: frames stay in it.
  SdlSimulateUserResize(Size / 2, Size / 2);
  Message m = {};
  while (PlatformPeekMessage(&m)) PlatformDispatchMessage(&m);
  frame(0xC0FFFFFF);
  ASSERT_TRUE(Present());
  frame(0xC0FFFFFF);
  EXPECT_FALSE(SdlFrameInWindow(target.back));
}

// A device made again in a new GL context (a mode switch, a lost device) draws as the first.
TEST_F(GlFrame, ADeviceInANewContextDrawsAsTheFirst) {
  auto picture = [&] {
    EXPECT_TRUE(Clear(0x102030));
    EXPECT_TRUE(Draw(Quad(5, 5, 40, 33, 0xC0FFFFFF)));
    return target.Read();
  };
  const std::vector<uint8_t> first = picture();
  PlatformReleaseSurface(texture);
  texture = nullptr;
  target.Close();
  SetUp();
  EXPECT_TRUE(picture() == first);
}

}  // namespace
