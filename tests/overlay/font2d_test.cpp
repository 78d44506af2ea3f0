// Text, glyphs, fills and frames as the headless device records them, and the conversion of
// client pixels to overlay coordinates.
#include "overlay/font2d.h"

#include "format/image_writer.h"
#include "overlay_fixture.h"

namespace {

using Font2DTest = OverlayTest;

// Layout is given in 640 x 480 units and stretched to the back buffer, horizontally by Width / 640
// and vertically by Height / 480. At 800 x 600 both factors are 1.25, so the cell from 24 to 44
// lands on 30 to 55 and the one from 400 to 422 on 500 to 527.5.
TEST_F(Font2DTest, CaptionGlyphScalesWithTheBackBuffer) {
  struct Case {
    int32_t width, height;
    float left, right, top, bottom;
  };
  const Case cases[] = {{640, 480, 24, 44, 400, 422}, {800, 600, 30, 55, 500, 527.5f}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Only the context's size changes between cases, with no new Start, so the scale has to be
    // worked out from these fields at draw time.
    context->Width = c.width;
    context->Height = c.height;
    HeadlessClearCalls();
    BeginText2D(context.get(), nullptr);
    DrawText2D(context.get(), 24, 400, "Kulo01\nRelease", 0);
    std::vector<RecordedDraw> draws = Draws();
    // Six glyphs for "Kulo01" and seven for "Release". The line break draws nothing, which makes
    // draws[6] the 'R' that the second-line check below relies on.
    ASSERT_EQ(draws.size(), 13u);  // one quad per glyph
    const DeviceCall& first = *draws[0].call;
    EXPECT_EQ(first.kind, DeviceCallKind::Draw);
    EXPECT_EQ(first.vertexCount, 4u);
    const ScreenVertex* v = draws[0].vertices.data();
    // Corners top-left, top-right, bottom-left, bottom-right.
    const float xs[4] = {c.left, c.right, c.left, c.right};
    const float ys[4] = {c.top, c.top, c.bottom, c.bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(v[i].x, xs[i], 1e-3) << i;
      EXPECT_NEAR(v[i].y, ys[i], 1e-3) << i;
      EXPECT_EQ(v[i].z, 0.0f);
      EXPECT_EQ(v[i].rhw, 1.0f);
      EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
      EXPECT_EQ(v[i].specular, 0u);
    }
    // 'K' is 0x4B: column 11, row 4 of the grid.
    EXPECT_EQ(v[0].tu, 11.0f / 16);
    // Vertex 3 is the opposite corner, so a cell spans one sixteenth of the texture each way, and
    // the 16 x 16 grid has a place for all 256 byte values.
    EXPECT_EQ(v[3].tu, 12.0f / 16);
    EXPECT_EQ(v[0].tv, 4.0f / 16);
    EXPECT_EQ(v[3].tv, 5.0f / 16);
    // "Release" starts one line (20) further down at the same x.
    const ScreenVertex* r = draws[6].vertices.data();
    float sy = static_cast<float>(c.height) / 480.0f;
    EXPECT_NEAR(r[0].x, c.left, 1e-3);
    EXPECT_NEAR(r[0].y, 420.0f * sy, 1e-3);
  }
  // At 640 x 480 the scale is exactly 1.
  context->Width = 640;
  context->Height = 480;
  HeadlessClearCalls();
  DrawText2D(context.get(), 24, 400, "K", 0);
  // This compares whole glyphs exactly, which works because a scale of 1 adds no rounding; the
  // scaled cases above need a tolerance.
  EXPECT_EQ(Glyphs().at(0), (DrawnGlyph{'K', 24, 400, 44, 422, 0xFFFFFFFFu}));
}

// "\n", "\r" and a mixed pair in either order each count as one break, while the same byte twice
// counts as two: 'B' then starts at 50 + 2 x 20 = 90. Other control bytes end the text, so "A\tB"
// draws only 'A'. On one line 'B' starts at 118, a step of 18 that is narrower than the 20-wide
// cell, so neighbouring quads overlap by 2. The "\x1B" literal is split because the hex escape
// would otherwise swallow the 'B' after it.
TEST_F(Font2DTest, LineBreaksAndControlBytes) {
  struct Case {
    const char* text;
    std::vector<DrawnGlyph> glyphs;
  };
  constexpr uint32_t W = 0xFFFFFFFFu;
  const DrawnGlyph a{'A', 100, 50, 120, 72, W};
  const DrawnGlyph bBelow{'B', 100, 70, 120, 92, W};
  const Case cases[] = {
      {"", {}},
      {"AB", {a, {'B', 118, 50, 138, 72, W}}},
      {"A\nB", {a, bBelow}},
      {"A\n\rB", {a, bBelow}},
      {"A\r\nB", {a, bBelow}},
      {"A\rB", {a, bBelow}},
      {"A\n\nB", {a, {'B', 100, 90, 120, 112, W}}},
      {"A\r\rB", {a, {'B', 100, 90, 120, 112, W}}},
      {"A\tB", {a}},
      {"A\x1B"
       "B",
       {a}},
      {"\xC1", {{0xC1, 100, 50, 120, 72, W}}},
  };
  Start();
  BeginText2D(context.get(), nullptr);
  for (const Case& c : cases) {
    // PrintToString escapes the control bytes, so a failure names the case readably.
    SCOPED_TRACE(testing::PrintToString(c.text));
    HeadlessClearCalls();
    DrawText2D(context.get(), 100, 50, c.text, 0);
    EXPECT_EQ(Glyphs(), c.glyphs);
  }
}

TEST_F(Font2DTest, LineCountsTheBytesItDrew) {
  Start();
  const TextStyle style = DefaultTextStyle;
  // The count stops at the first break and leaves the break byte out, so a line that begins with
  // one reports 0, just like an empty string.
  EXPECT_EQ(DrawTextLine2D(context.get(), 0, 0, "abc\ndef", style), 3);
  EXPECT_EQ(DrawTextLine2D(context.get(), 0, 0, "\rabc", style), 0);
  EXPECT_EQ(DrawTextLine2D(context.get(), 0, 0, "", style), 0);
}

TEST_F(Font2DTest, ColourArgumentLastsOneCallAndSpacingKeepsTheCell) {
  Start();
  // The two numbers set the step between glyphs and between lines, not the cell. 'b' starts at 10
  // + 13 = 23 and still ends 20 further on; the second line starts at 10 + 30 = 40.
  BeginText2DSpaced(context.get(), 13, 30);
  EXPECT_EQ(CurrentTextStyle().cellWidth, 20);
  EXPECT_EQ(CurrentTextStyle().cellHeight, 22);
  DrawText2D(context.get(), 10, 10, "ab\ncd", 0x80FF0000u);
  // Colour 0 means the style's own colour. White here shows that the red of the previous call was
  // not kept.
  DrawText2D(context.get(), 10, 100, "e", 0);
  std::vector<DrawnGlyph> g = Glyphs();
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[1], (DrawnGlyph{'b', 23, 10, 43, 32, 0x80FF0000u}));
  EXPECT_EQ(g[3], (DrawnGlyph{'d', 23, 40, 43, 62, 0x80FF0000u}));
  EXPECT_EQ(g[4], (DrawnGlyph{'e', 10, 100, 30, 122, 0xFFFFFFFFu}));

  const TextStyle custom{8, 9, 10, 11, 0xFF00FF00u};
  BeginText2D(context.get(), &custom);
  // Glyphs() would otherwise also return the five glyphs drawn above.
  HeadlessClearCalls();
  DrawText2D(context.get(), 0, 0, "x\ny", 0);
  // The 8 and 9 size the cell and the 11 is the line step, so 'y' spans 11 to 20.
  EXPECT_EQ(Glyphs(), (std::vector<DrawnGlyph>{{'x', 0, 0, 8, 9, 0xFF00FF00u},
                                               {'y', 0, 11, 8, 20, 0xFF00FF00u}}));
}

TEST_F(Font2DTest, TextAndFillStates) {
  Start();
  // Leave stage 3 on and a depth write on, as a mesh draw might.
  PlatformSetTextureStageState(context->Device, 3, TsColorOp, TexOpModulate);
  // Depth write on and counter-clockwise culling are the opposite of what a fill sets, so the
  // checks can tell a state left alone by text from one changed by the fill.
  PlatformSetRenderState(context->Device, RsZWriteEnable, 1);
  PlatformSetRenderState(context->Device, RsCullMode, CullCcw);
  BeginText2D(context.get(), nullptr);
  // A reference to the live device state: the checks after BeginFill2D read the new values through
  // it without fetching it again.
  const HeadlessDeviceState& s = HeadlessDevice();
  EXPECT_EQ(s.stageState[0][TsColorOp], uint32_t{TexOpModulate});
  EXPECT_EQ(s.stageState[0][TsColorArg1], uint32_t{TexArgTexture});
  EXPECT_EQ(s.stageState[0][TsColorArg2], uint32_t{TexArgCurrent});
  EXPECT_EQ(s.stageState[0][TsAlphaOp], uint32_t{TexOpModulate});
  EXPECT_EQ(s.stageState[0][TsAlphaArg1], uint32_t{TexArgTexture});
  EXPECT_EQ(s.stageState[0][TsAlphaArg2], uint32_t{TexArgCurrent});
  EXPECT_EQ(s.stageState[0][TsMagFilter], uint32_t{MagFilterLinear});
  EXPECT_EQ(s.stageState[0][TsMinFilter], uint32_t{MinFilterLinear});
  EXPECT_EQ(s.stageState[0][TsMipFilter], uint32_t{MipFilterNone});
  // Text samples stage 0 alone. A later stage left on, such as stage 3 above, would still take
  // part in the blend, so each must be off and unbound.
  for (uint32_t stage = 1; stage < TextureStageCount; ++stage) {
    EXPECT_EQ(s.stageState[stage][TsColorOp], uint32_t{TexOpDisable}) << stage;
    EXPECT_EQ(s.stageState[stage][TsAlphaOp], uint32_t{TexOpDisable}) << stage;
    EXPECT_EQ(s.texture[stage], nullptr) << stage;
  }
  EXPECT_EQ(s.renderState[RsSrcBlend], uint32_t{BlendSrcAlpha});
  EXPECT_EQ(s.renderState[RsDestBlend], uint32_t{BlendInvSrcAlpha});
  EXPECT_EQ(s.renderState[RsAlphaBlendEnable], 1u);
  // Text leaves depth and culling as they were.
  EXPECT_EQ(s.renderState[RsZWriteEnable], 1u);
  EXPECT_EQ(s.renderState[RsCullMode], uint32_t{CullCcw});

  BeginFill2D(context.get());
  EXPECT_EQ(s.texture[0], nullptr);
  EXPECT_EQ(s.renderState[RsZWriteEnable], 0u);
  EXPECT_EQ(s.renderState[RsCullMode], uint32_t{CullNone});
  EXPECT_EQ(s.renderState[RsAlphaBlendEnable], 1u);
}

TEST_F(Font2DTest, GlyphAndRectangleCorners) {
  Start();
  DrawGlyph2D(context.get(), 10, 20, 16, 16, 1, 0xFF123456u);
  const UvRect uv{0.25f, 0.5f, 0.75f, 1.0f};
  EXPECT_EQ(FillRect2D(context.get(), 30, 40, 50, 60, 0x80000000u, &uv), 1);
  // The same rectangle given by its edges instead of its size: 30 + 50 = 80 and 40 + 60 = 100.
  // Draws 1 and 2 are therefore checked against one set of corners.
  EXPECT_EQ(FillBounds2D(context.get(), Bounds2D{30, 40, 80, 100}, 0x80000000u, &uv), 1);
  EXPECT_EQ(FillScreen2D(context.get(), 0x60000000u, nullptr), 1);
  std::vector<RecordedDraw> d = Draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(AsGlyph(d[0]), (DrawnGlyph{1, 10, 20, 26, 36, 0xFF123456u}));
  struct Corner {
    float x, y, u, v;
  };
  const Corner rect[4] = {
      {30, 40, 0.25f, 0.5f}, {80, 40, 0.75f, 0.5f}, {30, 100, 0.25f, 1}, {80, 100, 0.75f, 1}};
  for (int k = 1; k <= 2; ++k) {
    for (int i = 0; i < 4; ++i) {
      const ScreenVertex& v = d[k].vertices[i];
      EXPECT_EQ(v.x, rect[i].x);
      EXPECT_EQ(v.y, rect[i].y);
      EXPECT_EQ(v.tu, rect[i].u);
      EXPECT_EQ(v.tv, rect[i].v);
      EXPECT_EQ(v.diffuse, 0x80000000u);
    }
  }
  // The whole screen, with the whole texture.
  EXPECT_EQ(d[3].vertices[0].x, 0.0f);
  EXPECT_EQ(d[3].vertices[3].x, 640.0f);
  EXPECT_EQ(d[3].vertices[3].y, 480.0f);
  EXPECT_EQ(d[3].vertices[3].tu, 1.0f);
  EXPECT_EQ(d[3].vertices[0].tv, 0.0f);

  // A zero width covers nothing; a failed draw reports 0.
  HeadlessClearCalls();
  // An empty rectangle still counts as drawn and returns 1; 0 is kept for a device failure.
  EXPECT_EQ(FillRect2D(context.get(), 30, 40, 0, 60, 0xFFFFFFFFu, nullptr), 1);
  EXPECT_FALSE(Covers(Draws().at(0), 30.0f, 50.0f));
  // The failure stays switched on for the calls that follow, so this part comes last.
  HeadlessFailDeviceCalls(DeviceCallKind::Draw, true);
  EXPECT_EQ(FillRect2D(context.get(), 30, 40, 5, 5, 0xFFFFFFFFu, nullptr), 0);
  EXPECT_EQ(DrawGlyph2D(context.get(), 30, 40, 5, 5, 'a', 0xFFFFFFFFu), 0);
}

TEST_F(Font2DTest, FrameCoversOnlyItsRing) {
  // The thickness moves the second edge of the ring. With -6 and -2 the outer edge becomes 20 - 6
  // = 14, 10 - 2 = 8, 120 + 6 = 126 and 60 + 2 = 62.
  struct Case {
    int32_t tx, ty;
    Bounds2D outer, inner;
  };
  // Negative thickness lies outside (20, 10, 100, 50), positive inside it.
  const Case cases[] = {{-6, -2, {14, 8, 126, 62}, {20, 10, 120, 60}},
                        {2, 3, {20, 10, 120, 60}, {22, 13, 118, 57}}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tx);
    HeadlessClearCalls();
    EXPECT_EQ(DrawFrame2D(context.get(), 20, 10, 100, 50, c.tx, c.ty, 0xE0FFFFFFu, nullptr), 1);
    std::vector<RecordedDraw> d = Draws();
    ASSERT_EQ(d.size(), 1u);
    const DeviceCall& call = *d[0].call;
    EXPECT_EQ(call.kind, DeviceCallKind::DrawIndexed);
    EXPECT_EQ(call.vertexCount, 8u);
    ASSERT_EQ(call.indexCount, 10u);
    // Read as a triangle strip, ten indices make eight triangles, two for each side; repeating 1
    // and 3 at the end closes the ring.
    const uint16_t expected[10] = {1, 3, 2, 7, 6, 4, 5, 0, 1, 3};
    EXPECT_EQ(0, std::memcmp(HeadlessCallIndices(call), expected, sizeof expected));
    // Mismatches are counted rather than asserted one by one, since 140 x 80 is 11200 samples. The
    // grid reaches past the largest outer edge (126, 62), so paint spilling outside is caught as
    // well.
    int wrong = 0;
    for (int py = 0; py < 80; ++py) {
      for (int px = 0; px < 140; ++px) {
        bool inOuter =
            px >= c.outer.left && px < c.outer.right && py >= c.outer.top && py < c.outer.bottom;
        bool inInner =
            px >= c.inner.left && px < c.inner.right && py >= c.inner.top && py < c.inner.bottom;
        // The bounds are whole numbers, so sampling at pixel centres never falls on an edge.
        if (Covers(d[0], px + 0.5f, py + 0.5f) != (inOuter && !inInner)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // Frames go out as indexed draws, so it is this kind of call that must fail.
  HeadlessFailDeviceCalls(DeviceCallKind::DrawIndexed, true);
  EXPECT_EQ(DrawFrameBounds2D(context.get(), Bounds2D{0, 0, 10, 10}, 1, 1, 0, nullptr), 0);
}

TEST_F(Font2DTest, TextBindsTheFontTexture) {
  Start();
  std::vector<uint32_t> pixels(64 * 64, 0xFFFFFFFFu);
  Bytes font = WriteCompressedChain({MakeImage32(64, 64, pixels)});
  ASSERT_EQ(SetFontTexture(context.get(), Extent{font.data(), static_cast<int32_t>(font.size())}),
            1);
  ASSERT_NE(FontTexture(), nullptr);
  PlatformSurface* surface = FontTexture()->Slots[0].Surface;
  ASSERT_NE(surface, nullptr);
  BeginText2D(context.get(), nullptr);
  EXPECT_EQ(HeadlessDevice().texture[0], surface);
  // The fill unbinds the font, so the spaced variant below has to bind it again itself.
  BeginFill2D(context.get());
  EXPECT_EQ(HeadlessDevice().texture[0], nullptr);
  BeginText2DSpaced(context.get(), 14, 24);
  EXPECT_EQ(HeadlessDevice().texture[0], surface);

  // A damaged font image makes no texture, and text then binds none.
  Bytes damaged(font.begin(), font.begin() + 12);
  // The first 12 bytes alone are not a usable image. The failed call also drops the font loaded
  // before instead of keeping it.
  EXPECT_EQ(
      SetFontTexture(context.get(), Extent{damaged.data(), static_cast<int32_t>(damaged.size())}),
      0);
  EXPECT_EQ(FontTexture(), nullptr);
  BeginText2D(context.get(), nullptr);
  EXPECT_EQ(HeadlessDevice().texture[0], nullptr);
}

// The inverse of the text scaling, in whole numbers: 1279 x 640 / 1280 = 639.5 gives 639, and -799
// x 480 / 600 = -639.2 gives -639. 4000000 x 640 is over the 32-bit limit, so the product needs a
// wider type. If either side of the back buffer is 0, both coordinates stay as they are: with
// width 0, y remains 60 rather than becoming 48.
TEST_F(Font2DTest, ScreenToVirtual) {
  struct Case {
    int32_t width, height, x, y, vx, vy;
  };
  const Case cases[] = {
      {640, 480, 123, 456, 123, 456},
      {800, 600, 400, 300, 320, 240},
      {1280, 960, 1279, 959, 639, 479},
      {800, 600, -1, -799, 0, -639},                     // toward zero
      {640, 480, 4000000, -4000000, 4000000, -4000000},  // far outside, no overflow
      {0, 600, 50, 60, 50, 60},                          // no size: unchanged
      {800, 0, 50, 60, 50, 60},
  };
  Start();
  for (const Case& c : cases) {
    context->Width = c.width;
    context->Height = c.height;
    // The call overwrites its arguments, so it works on copies of the case's values.
    int32_t x = c.x, y = c.y;
    ScreenToVirtual2D(context.get(), &x, &y);
    EXPECT_EQ(x, c.vx) << c.width << " " << c.x;
    EXPECT_EQ(y, c.vy) << c.height << " " << c.y;
  }
}

}  // namespace
