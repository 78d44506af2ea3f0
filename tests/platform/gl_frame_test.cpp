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

// Frames that stay the same up to where they change (a still scene under a changing overlay)
// are drawn from the picture kept of that part: every frame has the pixels of a full redraw
// (the pictures read after every call, which draws whatever is held back).
TEST_F(GlFrame, FramesDrawnFromAKeptPictureAreTheFramesInFull) {
  const ColourVertex triangle[3] = {{-0.5f, -0.5f, 0.25f, 0xFF00FF00},
                                    {0.0f, 0.7f, 0.75f, 0xFF00FF00},
                                    {0.6f, -0.4f, 0.5f, 0xFF00FF00}};
  std::vector<std::function<void()>> scene = {
      [&] { EXPECT_TRUE(Clear(0x102030)); },
      [&] { Draw(Quad(2, 2, 60, 20, 0xFFFF8000)); },
      [&] {
        PlatformSetRenderState(device, RsAlphaBlendEnable, 0);
        PlatformDrawPrimitive(device, PrimitiveTriangleList, ColourVertexFormat, triangle, 3, 0);
        PlatformSetRenderState(device, RsAlphaBlendEnable, 1);
      },
      [&] { Draw(Quad(10, 30, 50, 60, 0x80FFFFFF)); },
      [&] { Draw(Quad(4, 40, 20, 62, 0xC00000FF)); },
  };
  auto frame = [&](int n, bool separate) {
    for (const auto& step : scene) {
      step();
      if (separate) target.Read();
    }
    // The overlay: a quad that changes every frame.
    Draw(Quad(30.0f + static_cast<float>(n), 8, 50, 28, 0xFF000000u | (0x10203u * n)));
    const std::vector<uint8_t> picture = target.Read();
    EXPECT_TRUE(Present());
    return picture;
  };
  std::vector<std::vector<uint8_t>> kept, full;
  uint32_t held = 0;
  for (int n = 0; n < 6; ++n) {
    kept.push_back(frame(n, false));
    held = std::max(held, SdlKeptCommands(device));
  }
  EXPECT_GT(held, 0u) << "no picture was kept";
  for (int n = 0; n < 6; ++n) full.push_back(frame(n, true));
  for (int n = 0; n < 6; ++n) EXPECT_TRUE(kept[n] == full[n]) << "frame " << n;
}

// Frames built as the game builds them (field, ball, shadow volumes and their tint, caption,
// menu, frame-rate text, profiler bars), where each frame first differs from the one before
// at a place the case gives, are the frames drawn in full with reuse off, pixel for pixel:
// whatever part of a frame stands for the kept picture, whatever was drawn from it and what
// is drawn again. Each frame of a case names the parts that change in it (a letter a part,
// with the part's first command its place in the frame: c clear, f field, b ball, s shadow
// volumes, t tint, k caption, m the menu opening or closing, l the menu's blink, r the rate
// text, p the bars, x the font's pixels). Each case also keeps a picture at some point: one is
// kept from the second frame in a row that first differs at the same place or earlier. Every
// case is drawn in the window's framebuffer and, with the window of another size, in the back
// buffer's own.
TEST_F(GlFrame, FramesDifferingAnywhereAreTheFramesDrawnInFull) {
  auto clip = ClipQuad;
  auto drawClip = [&](const std::array<ClipVertex, 4>& q) {
    PlatformDrawPrimitive(device, PrimitiveTriangleStrip, ClipVertexFormat, q.data(), 4, 0);
  };
  auto glyphs = [&](float x, float y, int n, uint32_t colour) {
    for (int i = 0; i < n; ++i) {
      const float left = x + 4.5f * static_cast<float>(i);
      Draw(Quad(left, y, left + 6.25f, y + 7.5f, colour));
    }
  };
  PlatformSurface* field = Texture(3);
  PlatformSurface* detail = Texture(5);
  PlatformSurface* font = Texture(9);
  ASSERT_TRUE(field && detail && font);
  constexpr const char* Parts = "cfbstkmlrpx";
  constexpr int PartCount = 11;
  int v[PartCount] = {};
  auto part = [&](char name) { return v[std::strchr(Parts, name) - Parts]; };
  auto state = [&](uint32_t s, uint32_t value) { PlatformSetRenderState(device, s, value); };
  auto frame = [&] {
    const float c = static_cast<float>(part('c')), f = static_cast<float>(part('f'));
    const float b = static_cast<float>(part('b')), s = static_cast<float>(part('s'));
    Clear(0x102040u + 0x30u * static_cast<uint32_t>(c));
    // The field, with a second stage of detail; the ball in front of it.
    state(RsZEnable, ZBufferOn);
    state(RsZWriteEnable, 1);
    state(RsAlphaBlendEnable, 0);
    state(RsStencilEnable, 0);
    PlatformSetTexture(device, 0, field);
    PlatformSetTexture(device, 1, detail);
    PlatformSetTextureStageState(device, 1, TsColorOp, TexOpModulate2x);
    PlatformSetTextureStageState(device, 1, TsTexCoordIndex, 0);
    drawClip(clip(1 + f, 3, 63, 61, 0.75f, 0xFFC0C0C0));
    PlatformSetTexture(device, 1, nullptr);
    PlatformSetTextureStageState(device, 1, TsColorOp, TexOpDisable);
    PlatformSetTexture(device, 0, nullptr);
    drawClip(clip(20 + 2 * b, 20, 36 + 2 * b, 40, 0.5f, 0xFFE08020));
    // Shadow volumes: stencil counts in and out, nothing else written; then the tint.
    state(RsZWriteEnable, 0);
    state(RsAlphaBlendEnable, 1);
    state(RsSrcBlend, BlendZero);
    state(RsDestBlend, BlendOne);
    state(RsStencilEnable, 1);
    state(RsStencilFunc, CmpAlways);
    state(RsStencilPass, StencilOpIncrSat);
    drawClip(clip(8 + s, 10, 50 + s, 54, 0.25f, 0xFFFFFFFF));
    state(RsStencilPass, StencilOpDecrSat);
    drawClip(clip(16 + s, 24, 30 + s, 44, 0.25f, 0xFFFFFFFF));
    state(RsStencilFunc, CmpLess);
    state(RsStencilRef, 0);
    state(RsStencilPass, StencilOpKeep);
    state(RsSrcBlend, BlendSrcAlpha);
    state(RsDestBlend, BlendInvSrcAlpha);
    Draw(Quad(0, 0, Size, Size, 0x60000000u + 0x200000u * static_cast<uint32_t>(part('t'))));
    // The overlay: caption, menu, rate text, bars.
    state(RsStencilEnable, 0);
    state(RsZEnable, ZBufferOff);
    PlatformSetTexture(device, 0, font);
    glyphs(3 + static_cast<float>(part('k')), 52, 5, 0xFFFFFFFF);
    if (part('m') % 2) {
      PlatformSetTexture(device, 0, nullptr);
      Draw(Quad(2, 2, 40, 26, 0xC0202080));
      PlatformSetTexture(device, 0, font);
      glyphs(4, 4, 4, part('l') % 2 ? 0xFFFFFF00 : 0xFFFFFFFF);
      glyphs(6, 14, 5, 0xFFFFFFFF);
    }
    glyphs(42, 4, 2 + part('r') % 3, 0xFFFFFFFFu - 0x300000u * static_cast<uint32_t>(part('r')));
    PlatformSetTexture(device, 0, nullptr);
    const float bar = static_cast<float>(4 + part('p') % 40);
    Draw(Quad(8, 60, 8 + bar, 62, 0xFF0000FF));
    Draw(Quad(8, 62, 48 - bar / 2, 63, 0xFFFF0000));
  };
  struct Case {
    const char* what;
    std::vector<const char*> frames;
  };
  std::vector<Case> cases = {
      {"the bars change every frame, then the menu opens and blinks",
       {"", "p", "p", "p", "mp", "p", "lp", "p"}},
      {"the menu blinks while the bars stand, then they change too",
       {"m", "l", "l", "l", "lp", "p", "p", "l"}},
      {"the rate text changes once in a while under changing bars",
       {"", "p", "p", "rp", "p", "p", "rp", "p", "p"}},
      {"the first difference moves between the rate text and the bars in turns",
       {"", "rp", "p", "rp", "p", "rp", "p"}},
      {"the menu closes after a run kept at its blink", {"m", "l", "l", "l", "m", "p", "p", "p"}},
      {"the font's pixels change under changing bars", {"", "p", "p", "xp", "p", "p", "xkp"}},
      {"every frame differs at the same early place",
       {"", "c", "c", "f", "f", "b", "b", "s", "s", "t", "t", "t"}},
  };
  // Every place in turn as the first difference after a run kept at the bars.
  Case each = {"each place in turn after a run kept at the bars", {""}};
  for (const char* p : {"cp", "fp", "bp", "sp", "tp", "kp", "mp", "lp", "rp", "mp"}) {
    each.frames.insert(each.frames.end(), {"p", "p", p});
  }
  cases.push_back(each);
  for (int inWindow = 1; inWindow >= 0; --inWindow) {
    if (!inWindow) {
      SdlSimulateUserResize(Size / 2, Size / 2);
      Message m = {};
      while (PlatformPeekMessage(&m)) PlatformDispatchMessage(&m);
    }
    for (const Case& c : cases) {
      std::vector<std::vector<uint8_t>> pictures[2];
      uint32_t held = 0;
      for (int reuse = 1; reuse >= 0; --reuse) {
        SdlSetFrameReuse(device, false);
        SdlSetFrameReuse(device, reuse != 0);
        std::fill(std::begin(v), std::end(v), 0);
        ASSERT_TRUE(Fill(font, 0));
        for (size_t n = 0; n < c.frames.size(); ++n) {
          for (const char* changed = c.frames[n]; *changed; ++changed)
            ++v[std::strchr(Parts, *changed) - Parts];
          if (std::strchr(c.frames[n], 'x')) {
            ASSERT_TRUE(Fill(font, static_cast<uint32_t>(part('x'))));
          }
          frame();
          pictures[reuse].push_back(target.Read());
          EXPECT_EQ(SdlFrameInWindow(target.back), inWindow != 0) << c.what;
          ASSERT_TRUE(Present());
          if (reuse) held = std::max(held, SdlKeptCommands(device));
        }
      }
      EXPECT_GT(held, 0u) << c.what << ": no picture was kept";
      for (size_t n = 0; n < c.frames.size(); ++n)
        EXPECT_TRUE(pictures[1][n] == pictures[0][n])
            << c.what << (inWindow ? ", in the window" : ", in the back buffer") << ": frame " << n
            << " (" << c.frames[n] << ")";
    }
  }
  SdlSetFrameReuse(device, true);
  PlatformSetTexture(device, 0, nullptr);
  PlatformReleaseSurface(field);
  PlatformReleaseSurface(detail);
  PlatformReleaseSurface(font);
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
