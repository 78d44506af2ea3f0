// The texture table: slot runs and capacities, counting and uploading chains and archives,
// the device-format choice, mask analysis and pixel conversion, palettes, damaged images.
#include "graphics/image_format.h"
#include "graphics_fixture.h"

namespace {

using TextureTableTest = GraphicsTest;

// The run's start as an index into the table. Ask again after a release, because Slots is moved
// down when an earlier run closes up.
int64_t SlotIndex(const CD3DContext& c, const TextureGroup* g) { return g->Slots - c.SlotTable; }

/// The pixel at (x, y) of a texture surface as a 16- or 32-bit word.
uint32_t PixelAt(PlatformSurface* s, int x, int y) {
  // Reads through the headless back end, not the platform's own lock, so a test can still look at
  // a surface while HeadlessFailLock is on. A failed read gives 0xDEADBEEF, which no test here
  // expects as a pixel.
  SurfaceLock lock;
  SurfaceDesc d;
  if (!HeadlessSurfacePixels(s, &lock) || !PlatformGetSurfaceDesc(s, &d)) return 0xDEADBEEF;
  // Rows are pitch bytes apart, which may be more than width times pixel size.
  const uint8_t* p = lock.bits + y * lock.pitch;
  // Low byte first: the bytes 08 FE give 0xFE08.
  if (d.format.bitCount == 16) return static_cast<uint32_t>(p[2 * x] | p[2 * x + 1] << 8);
  if (d.format.bitCount == 8) return p[x];
  uint32_t v;
  // Copied rather than cast, so the read needs no alignment or aliasing guarantee from the surface
  // bits.
  std::memcpy(&v, p + 4 * x, 4);
  return v;
}

// The query's result is dropped. The descriptor starts zeroed, so if the call writes nothing, a
// caller sees width 0 and no caps rather than stack garbage.
SurfaceDesc DescOf(PlatformSurface* s) {
  SurfaceDesc d = {};
  PlatformGetSurfaceDesc(s, &d);
  return d;
}

// Runs are handed out back to back: 3, 5 and 2 slots start at 0, 3 and 8. Releasing the middle one
// must move the later run's slots down by 5 and correct that group's Slots pointer, while the run
// before it stays where it is.
TEST_F(TextureTableTest, GroupsTakeRunsAndAReleaseClosesTheGap) {
  CD3DContext& c = Make();
  const Extent none = {nullptr, 0};
  TextureGroup* a = c.AllocTextureGroup(none, 3, 1);
  TextureGroup* b = c.AllocTextureGroup(none, 5, 1);
  TextureGroup* third = c.AllocTextureGroup(none, 2, 1);
  ASSERT_TRUE(a && b && third);
  EXPECT_EQ(SlotIndex(c, a), 0);
  EXPECT_EQ(SlotIndex(c, b), 3);
  EXPECT_EQ(SlotIndex(c, third), 8);
  EXPECT_EQ(c.SlotsUsed, 10);
  c.SlotTable[8].Surface = reinterpret_cast<PlatformSurface*>(&c);  // a marker that must move

  c.ReleaseTextures(b);
  EXPECT_EQ(c.SlotsUsed, 5);
  EXPECT_EQ(SlotIndex(c, third), 3);
  EXPECT_EQ(c.SlotTable[3].Surface, reinterpret_cast<PlatformSurface*>(&c));
  // The marker is not a real surface, so it is taken out before any release could treat it as one.
  c.SlotTable[3].Surface = nullptr;
  EXPECT_EQ(SlotIndex(c, a), 0);
  // -2 in Next marks a free pool record, as distinct from -1, which ends the list of groups in
  // use.
  EXPECT_EQ(b->Next, -2);
  // The list is newest first: third, then the first.
  ASSERT_EQ(&c.GroupPool[c.GroupHead], third);
  // Links are indexes into GroupPool, not pointers. With b gone, third must link straight to a.
  ASSERT_EQ(&c.GroupPool[third->Next], a);
  EXPECT_EQ(a->Next, -1);
  // The freed record is the lowest free one and is taken again.
  EXPECT_EQ(c.AllocTextureGroup(none, 1, 1), b);
  // Reusing the record does not reuse its old place in the table: the new run goes after the 3 + 2
  // slots still in use.
  EXPECT_EQ(SlotIndex(c, b), 5);
}

// Two separate limits: 256 slots and TextureGroupCapacity group records. Running out of either
// gives null.
TEST_F(TextureTableTest, SlotAndGroupCapacities) {
  CD3DContext& c = Make();
  const Extent none = {nullptr, 0};
  ASSERT_NE(c.AllocTextureGroup(none, 10, 1), nullptr);
  // 10 + 250 = 260 is over 256. The refusal must leave the count at 10, so that the 246 asked for
  // next fit exactly.
  EXPECT_EQ(c.AllocTextureGroup(none, 250, 1), nullptr);
  EXPECT_EQ(c.SlotsUsed, 10);
  EXPECT_NE(c.AllocTextureGroup(none, 246, 1), nullptr);
  EXPECT_EQ(c.SlotsUsed, 256);
  EXPECT_EQ(c.AllocTextureGroup(none, 1, 1), nullptr);

  // Starts again from an empty table, so the group limit is met before the slot limit.
  c.InitTextureTable();
  // Groups of no slots use up a record each and leave SlotsUsed alone, which singles out the
  // record limit.
  for (int i = 0; i < TextureGroupCapacity; ++i)
    ASSERT_NE(c.AllocTextureGroup(none, 0, 1), nullptr);
  EXPECT_EQ(c.AllocTextureGroup(none, 0, 1), nullptr);  // the 257th group, with every slot free
  // Null stands for the whole list: every group is released and the records can be taken again.
  c.ReleaseTextures(nullptr);
  EXPECT_EQ(c.GroupHead, -1);
  EXPECT_NE(c.AllocTextureGroup(none, 0, 1), nullptr);
}

// The low byte of the flags is the layout, 1 for image chains. 0x100 says the data is compressed
// and 0x200 that it is an archive; with both, 0x301, each entry is compressed by itself, not the
// archive as a whole.
TEST_F(TextureTableTest, ChainsAndArchivesOfChainsFillSlotsInOrder) {
  ASSERT_TRUE(Start());
  // Each image's width is repeated in the low byte of its colour, so width and pixel together show
  // that a slot got the right image and the right bytes.
  const Bytes chain3 =
      ImageChain({Solid32(1, 1, 0xFF000001), Solid32(2, 1, 0xFF000002), Solid32(3, 1, 0xFF000003)});
  const Bytes chain2 = ImageChain({Solid32(4, 1, 0xFF000004), Solid32(5, 1, 0xFF000005)});
  const Bytes chain1 = ImageChain({Solid32(6, 1, 0xFF000006)});
  struct Case {
    const char* name;
    Bytes source;
    uint32_t flags;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"one chain", chain3, 0x001, {1, 2, 3}},
      {"archive of chains", Container({chain2, chain1}), 0x201, {4, 5, 6}},
      {"compressed chain", Compress(chain3), 0x101, {1, 2, 3}},
      {"archive of compressed chains",
       Container({Compress(chain2), Compress(chain1)}),
       0x301,
       {4, 5, 6}},
      {"empty archive", Container({}), 0x301, {}},
  };
  for (const Case& k : cases) {
    Placed placed(k.source);
    TextureGroup* g = ctx->CreateTexture(placed.extent(), k.flags);
    // An empty archive still yields a group, with Count 0, and its upload succeeds because no slot
    // lacks a surface.
    ASSERT_NE(g, nullptr) << k.name;
    ASSERT_EQ(g->Count, static_cast<int32_t>(k.widths.size())) << k.name;
    EXPECT_TRUE(ctx->UploadTexture(g)) << k.name;  // nothing missing: still complete
    for (size_t i = 0; i < k.widths.size(); ++i) {
      ASSERT_NE(g->Slots[i].Surface, nullptr) << k.name << " " << i;
      EXPECT_EQ(DescOf(g->Slots[i].Surface).width, k.widths[i]) << k.name << " " << i;
      EXPECT_EQ(PixelAt(g->Slots[i].Surface, 0, 0), 0xFF000000u + k.widths[i]) << k.name;
    }
    ctx->ReleaseTextures(g);
  }
  EXPECT_EQ(ctx->SlotsUsed, 0);
  // The 3 are the surfaces the started display holds for itself; the mode switch test below counts
  // from the same base.
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 3);  // the textures are gone
}

// Under layout 0 the images are not counted: this archive holds three images in two entries and
// gets two slots. No surfaces are made for them, so the upload reports failure.
TEST_F(TextureTableTest, LayoutZeroRegistersOneSlotPerEntryAndOtherLayoutsFail) {
  ASSERT_TRUE(Start());
  const Bytes archive =
      Container({ImageChain({Solid32(1, 1, 0), Solid32(1, 1, 0)}), ImageChain({Solid32(1, 1, 0)})});
  Placed placed(archive);
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 0x200);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Count, 2);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  EXPECT_FALSE(ctx->UploadTexture(g));
  EXPECT_EQ(ctx->CreateTexture(placed.extent(), 0x202), nullptr);
  EXPECT_EQ(ctx->CreateTexture(placed.extent(), 0x2FF), nullptr);
  // Still the two slots of the first group, so the refused layouts took none.
  EXPECT_EQ(ctx->SlotsUsed, 2);
}

// Counting and uploading differ here: an image with a short header is counted and gets a slot
// reserved, but the upload leaves its entry without using that slot.
TEST_F(TextureTableTest, AHeaderBelow32BytesEndsItsEntry) {
  ASSERT_TRUE(Start());
  TestImage shortHeader = Solid32(7, 1, 0xFF000007);
  shortHeader.headerSize = 24;

  Placed single(ImageChain({shortHeader}));
  TextureGroup* g = ctx->CreateTexture(single.extent(), 0x001);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count, 1);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  EXPECT_FALSE(ctx->UploadTexture(g));

  // In an archive the next entry's first image takes the slot; the last slot stays empty.
  Placed archive(Container({ImageChain({shortHeader}), ImageChain({Solid32(8, 1, 0)})}));
  // Two images are counted, but the first is dropped without moving on a slot, so the 8-wide image
  // lands in slot 0. Compare an image with bad pixels, which keeps its own slot empty.
  g = ctx->RegisterTexture(archive.extent(), 0x201);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count, 2);
  EXPECT_FALSE(ctx->UploadTexture(g));
  ASSERT_NE(g->Slots[0].Surface, nullptr);
  EXPECT_EQ(DescOf(g->Slots[0].Surface).width, 8);
  EXPECT_EQ(g->Slots[1].Surface, nullptr);
}

// The usable formats are 16- or 32-bit ones with alpha, no fourCC and no bump flag. Among them
// more alpha bits win whatever the order: 8 beats 1 and 4 beats 1.
TEST_F(TextureTableTest, FormatChoicePrefersMoreAlphaBitsThenTheFirstEnumerated) {
  const PixelFormat argb = HeadlessFormatA8R8G8B8(), a1 = HeadlessFormatA1R5G5B5(),
                    a4 = HeadlessFormatA4R4G4B4(), x8 = HeadlessFormatX8R8G8B8(),
                    r565 = HeadlessFormatR5G6B5();
  // These three copy A8R8G8B8 and spoil one property each. Were one accepted, its 8 alpha bits
  // would beat a1 in the last case.
  PixelFormat fourCC = argb;
  fourCC.fourCC = 0x31545844;
  PixelFormat bump = argb;
  bump.flags |= PfBumpDuDv;
  PixelFormat a8x24 = HeadlessFormatA8R8G8B8();  // 24 bits: neither 16 nor 32
  a8x24.bitCount = 24;
  struct Case {
    std::vector<PixelFormat> formats;
    PixelFormat expected;
  };
  const Case cases[] = {
      {{a1, argb}, argb}, {{argb, a1}, argb},   {{a4, a1}, a4},
      {{a1, a4}, a4},     {{x8, r565, a1}, a1}, {{fourCC, bump, a8x24, a1}, a1},
  };
  for (const Case& k : cases) {
    // The formats are set after the reset and before Start, so each case's new context meets just
    // its own list.
    HeadlessReset();
    HeadlessSetTextureFormats(k.formats.data(), static_cast<int>(k.formats.size()));
    ctx.reset();
    ASSERT_TRUE(Start());
    Placed placed(ImageChain({Solid32(2, 2, 0x80FF8040)}));
    TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->Slots[0].Surface, nullptr);
    const PixelFormat got = DescOf(g->Slots[0].Surface).format;
    // Bit count and alpha mask are enough to tell the expected formats apart: a4 and a1 are both
    // 16-bit but have 4 and 1 alpha bits.
    EXPECT_EQ(got.bitCount, k.expected.bitCount);
    EXPECT_EQ(got.alphaMask, k.expected.alphaMask);
    EXPECT_EQ(got.fourCC, 0u);
  }
}

TEST_F(TextureTableTest, NoAlphaFormatFailsTheUpload) {
  const PixelFormat formats[] = {HeadlessFormatX8R8G8B8(), HeadlessFormatR5G6B5()};
  HeadlessSetTextureFormats(formats, 2);
  ASSERT_TRUE(Start());
  Placed placed(ImageChain({Solid32(2, 2, 0), Solid32(2, 2, 0)}));
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_NE(g, nullptr);  // the group is returned all the same
  // Formats without alpha are not used as a fallback, even for a 32-bit image that X8R8G8B8 could
  // hold apart from its alpha.
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  EXPECT_FALSE(ctx->UploadTexture(g));
}

TEST_F(TextureTableTest, TexturesAreManagedOnHardwareTypesAndInSystemMemoryOtherwise) {
  for (int32_t type : {1, 2, 3, 4}) {
    HeadlessReset();
    ctx.reset();
    ASSERT_TRUE(Start(type));
    Placed placed(ImageChain({Solid32(1, 1, 0)}));
    TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
    ASSERT_NE(g->Slots[0].Surface, nullptr);
    SurfaceDesc d = DescOf(g->Slots[0].Surface);
    EXPECT_NE(d.caps & CapsTexture, 0u);
    // Types 1 and 2 get the managed flag and no system memory flag; 3 and 4 the reverse.
    EXPECT_EQ((d.caps2 & Caps2TextureManage) != 0, type <= 2) << type;
    EXPECT_EQ((d.caps & CapsSystemMemory) != 0, type > 2) << type;
  }
}

// A shift carries an 8-bit channel's top bit to the top bit of its mask, so it is the mask's
// highest bit minus 7. Red in A4R4G4B4 ends at bit 11, giving 4; blue ends at bit 3, giving -4, a
// shift to the right.
TEST_F(TextureTableTest, MaskAnalysisOf32And16BitFormats) {
  struct Case {
    PixelFormat format;
    int32_t r, g, b, a;  // shifts
  };
  const Case cases[] = {
      {HeadlessFormatA8R8G8B8(), 16, 8, 0, 24},
      {HeadlessFormatA4R4G4B4(), 4, 0, -4, 8},
      {HeadlessFormatA1R5G5B5(), 7, 2, -3, 8},
      {HeadlessFormatR5G6B5(), 8, 3, -3, 8},  // no alpha: a zero mask (s = 16 - 8)
  };
  for (const Case& k : cases) {
    PixelConversion c;
    ASSERT_TRUE(AnalyseChannelMasks(k.format, &c));
    EXPECT_EQ(c.red.shift, k.r);
    EXPECT_EQ(c.green.shift, k.g);
    EXPECT_EQ(c.blue.shift, k.b);
    EXPECT_EQ(c.alpha.shift, k.a);
  }
  PixelFormat split = HeadlessFormatA8R8G8B8();
  // Bits 12 to 15 and 20 to 23, with a gap between them: one shift cannot place a channel in two
  // runs, so the format is refused.
  split.redMask = 0x00F0F000;
  PixelConversion c;
  EXPECT_FALSE(AnalyseChannelMasks(split, &c));
  PixelFormat outside = HeadlessFormatA4R4G4B4();
  outside.alphaMask = 0x1F000;  // reaches above the 16 bits
  EXPECT_FALSE(AnalyseChannelMasks(outside, &c));
}

// Narrow channels keep their top bits and are not rounded: 0x0F1F2F3F becomes 0x0123 in A4R4G4B4.
// Six different pixels in rows of three make a swapped row or a wrong pitch show.
TEST_F(TextureTableTest, PixelsAreConvertedIntoTheChosenFormatRowByRow) {
  const std::vector<uint32_t> argb = {0x80FF8040, 0x12345678, 0xFFFFFFFF,
                                      0x00000000, 0xF0E0D0C0, 0x0F1F2F3F};
  TestImage image;
  image.width = 3;
  image.height = 2;
  image.argb = argb;
  struct Case {
    PixelFormat format;
    std::vector<uint32_t> expected;
  };
  // Expected values are worked out without the shifts under test. 0x80FF8040 gives alpha 1, red
  // 31, green 16 and blue 8, so 0xFE08; with four bits each it gives 0x8F84.
  auto a1 = [](uint32_t p) {
    return (p >> 31) << 15 | ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F);
  };
  auto a4 = [](uint32_t p) {
    return (p >> 28) << 12 | ((p >> 20) & 0xF) << 8 | ((p >> 12) & 0xF) << 4 | ((p >> 4) & 0xF);
  };
  std::vector<uint32_t> e1, e4;
  for (uint32_t p : argb) {
    e1.push_back(a1(p));
    e4.push_back(a4(p));
  }
  const Case cases[] = {{HeadlessFormatA8R8G8B8(), argb},
                        {HeadlessFormatA1R5G5B5(), e1},
                        {HeadlessFormatA4R4G4B4(), e4}};
  for (const Case& k : cases) {
    HeadlessReset();
    HeadlessSetTextureFormats(&k.format, 1);
    ctx.reset();
    ASSERT_TRUE(Start());
    Placed placed(ImageChain({image}));
    TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
    ASSERT_NE(g->Slots[0].Surface, nullptr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(PixelAt(g->Slots[0].Surface, x, y), k.expected[y * 3 + x])
            << k.format.bitCount << " bits at " << x << "," << y;
  }
}

// The second row mirrors the first, so swapped rows show, and the three colours differ in alpha,
// so a conversion that drops it shows too.
TestImage Palettised() {
  TestImage im;
  im.format = 8;
  im.width = 3;
  im.height = 2;
  im.indices = {0, 1, 2, 2, 1, 0};
  im.palette = {0xFF102030, 0x80405060, 0x00FFFFFF};
  return im;
}

TEST_F(TextureTableTest, EightBitImagesUseAPaletteWhenTheDeviceTakesThem) {
  ASSERT_TRUE(Start());
  Placed placed(ImageChain({Palettised()}));
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_TRUE(ctx->UploadTexture(g));
  TextureSlot& slot = g->Slots[0];
  ASSERT_NE(slot.Surface, nullptr);
  ASSERT_NE(slot.Palette, nullptr);
  // The surface keeps the indexes as they are; the colours live in the attached palette, so the
  // pixels read below are 0, 1 and 2.
  EXPECT_NE(DescOf(slot.Surface).format.flags & PfPaletteIndexed8, 0u);
  const uint8_t* entries = HeadlessSurfacePalette(slot.Surface);
  ASSERT_NE(entries, nullptr);
  // The entries go to the palette as the file stores them.
  EXPECT_EQ(0, std::memcmp(entries, placed.data() + 32, 1024));
  const uint8_t expected[] = {0, 1, 2, 2, 1, 0};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(slot.Surface, x, y), expected[y * 3 + x]);
  // The group stays registered, so the slot reference is still good afterwards. The palette must
  // go along with the surface.
  ctx->ReleaseTextureSurfaces(g);
  EXPECT_EQ(slot.Palette, nullptr);
  EXPECT_EQ(HeadlessDisplay().livePalettes, 0);
}

TEST_F(TextureTableTest, EightBitImagesAreConvertedWithoutPaletteSupport) {
  // Leaving the 8-bit depth out is what turns palettes off, so each index is looked up and stored
  // as a 32-bit colour: index 1 becomes 0x80405060.
  HeadlessSetRenderBitDepth(BitDepth16 | BitDepth32);
  ASSERT_TRUE(Start());
  Placed placed(ImageChain({Palettised()}));
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_TRUE(ctx->UploadTexture(g));
  ASSERT_NE(g->Slots[0].Surface, nullptr);
  EXPECT_EQ(g->Slots[0].Palette, nullptr);
  SurfaceDesc d = DescOf(g->Slots[0].Surface);
  EXPECT_EQ(d.format.bitCount, 32u);
  EXPECT_EQ(d.format.alphaMask, 0xFF000000u);
  const uint32_t expected[] = {0xFF102030, 0x80405060, 0x00FFFFFF,
                               0x00FFFFFF, 0x80405060, 0xFF102030};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelAt(g->Slots[0].Surface, x, y), expected[y * 3 + x]);

  // Without a 32-bit alpha format there is nothing to convert into.
  HeadlessReset();
  // Set again because the platform has just been reset.
  HeadlessSetRenderBitDepth(BitDepth16 | BitDepth32);
  // A palette format is listed, yet it does not help while the 8-bit depth is missing. The two
  // 16-bit alpha formats would do for a 32-bit image but not for a palettised one.
  const PixelFormat sixteen[] = {HeadlessFormatA4R4G4B4(), HeadlessFormatA1R5G5B5(),
                                 HeadlessFormatPalette8()};
  HeadlessSetTextureFormats(sixteen, 3);
  ctx.reset();
  ASSERT_TRUE(Start());
  Placed again(ImageChain({Palettised()}));
  g = ctx->CreateTexture(again.extent(), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  EXPECT_FALSE(ctx->UploadTexture(g));
}

// The upload reports failure but keeps what it made: slot 0 has a surface without a palette, and
// the walk goes on to slot 1.
TEST_F(TextureTableTest, APaletteFailureSpoilsOnlyItsOwnImage) {
  HeadlessFailPalette(true);
  ASSERT_TRUE(Start());
  Placed placed(ImageChain({Palettised(), Solid32(1, 1, 0)}));
  TextureGroup* g = ctx->RegisterTexture(placed.extent(), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(ctx->UploadTexture(g));
  EXPECT_NE(g->Slots[0].Surface, nullptr);  // made before its palette failed
  EXPECT_EQ(g->Slots[0].Palette, nullptr);
  EXPECT_NE(g->Slots[1].Surface, nullptr) << "the next image still gets its own slot";
}

// Completeness is judged by surfaces being there, not by their contents, so the upload returns
// true although no pixel was written. The 0 read back, where the source is white, shows the
// surface was never filled.
TEST_F(TextureTableTest, AFailedLockLeavesAnUnfilledSurfaceAndTheWalkGoesOn) {
  HeadlessFailLock(true);
  ASSERT_TRUE(Start());
  Placed placed(ImageChain({Solid32(2, 2, 0xFFFFFFFF), Solid32(3, 3, 0xFFFFFFFF)}));
  TextureGroup* g = ctx->RegisterTexture(placed.extent(), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(ctx->UploadTexture(g));
  ASSERT_NE(g->Slots[1].Surface, nullptr);
  EXPECT_EQ(DescOf(g->Slots[1].Surface).width, 3);
  EXPECT_EQ(PixelAt(g->Slots[1].Surface, 0, 0), 0u);
}

// Unlike a bad palette or bad pixel range, an unknown format ends the walk altogether: the good
// image after it and the next entry get no surface either. Registering still counts all three,
// since the count does not look at the format.
TEST_F(TextureTableTest, AnUnknownPixelFormatStopsTheWholeUpload) {
  ASSERT_TRUE(Start());
  TestImage odd = Solid32(2, 2, 0);
  odd.format = 3;
  Placed placed(Container({ImageChain({odd, Solid32(1, 1, 0)}), ImageChain({Solid32(1, 1, 0)})}));
  TextureGroup* g = ctx->RegisterTexture(placed.extent(), 0x201);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count, 3);
  EXPECT_FALSE(ctx->UploadTexture(g));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->Slots[i].Surface, nullptr) << i;
}

TEST_F(TextureTableTest, DamagedSourcesFailCleanly) {
  ASSERT_TRUE(Start());
  const Bytes good = ImageChain({Solid32(4, 4, 0xFFFFFFFF), Solid32(2, 2, 0xFFFFFFFF)});
  Bytes brokenLink = good;
  // Offset 12 of an image header holds the link to the next image.
  PutU32(brokenLink, 12, 0x7FFFFFF0);  // the second image lies far outside
  Bytes shortArchive = Container({good});
  // The first word of an archive is its entry count. 1000 entries would need 4000 bytes for the
  // offsets alone.
  PutU32(shortArchive, 0, 1000);  // more offsets than bytes
  Bytes badOffset = Container({good});
  // The offsets follow the count, so this is entry 0's; 65536 is far beyond the archive's end.
  PutU32(badOffset, 4, 0x10000);
  Bytes badBlock = Compress(good);
  // A compressed block starts with its unpacked size. Asking for 50 bytes more than the stream
  // yields must count as damage, not as a short result.
  PutU32(badBlock, 0, static_cast<uint32_t>(good.size() + 50));  // the stream ends early
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t flags;
  };
  const Case cases[] = {
      {"link outside the entry", brokenLink, 0x001},
      {"archive shorter than its offsets", shortArchive, 0x201},
      {"entry offset outside", badOffset, 0x201},
      {"damaged compressed block", badBlock, 0x101},
      {"header cut short", Bytes(good.begin(), good.begin() + 20), 0x001},
      {"no bytes", Bytes{}, 0x001},
  };
  // Damage to the structure is found before anything is registered, so creation gives null where a
  // bad pixel range would still give a group. The separate check must agree in each case.
  for (const Case& k : cases) {
    Placed placed(k.bytes);
    EXPECT_EQ(ctx->CreateTexture(placed.extent(), k.flags), nullptr) << k.name;
    int32_t images = 0;
    EXPECT_FALSE(ValidateTextureSource(placed.extent(), k.flags, &images)) << k.name;
  }
  EXPECT_EQ(ctx->CreateTexture(Extent{nullptr, 0}, 0x001), nullptr);
  EXPECT_EQ(ctx->SlotsUsed, 0);
}

// The links are sound, so the images can be counted and each keeps its place; just the image whose
// pixels do not fit goes without a surface.
TEST_F(TextureTableTest, AnImageWhosePixelsLieOutsideLeavesOnlyItsOwnSlotEmpty) {
  ASSERT_TRUE(Start());
  Bytes chain = ImageChain({Solid32(2, 2, 0xFFFFFFFF), Solid32(3, 3, 0xFFFFFFFF)});
  // Width is the 16-bit word at offset 4, height the one at 6. At four bytes a pixel, 300 x 2
  // needs 2400 bytes, far more than the chain has.
  PutU16(chain, 4, 300);  // the first image claims 300 x 2 pixels
  Placed placed(chain);
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Count, 2);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  ASSERT_NE(g->Slots[1].Surface, nullptr) << "the second image keeps its own slot";
  EXPECT_EQ(DescOf(g->Slots[1].Surface).width, 3);
  EXPECT_FALSE(ctx->UploadTexture(g));

  // In an archive, a damaged image of entry 0 leaves the next entry's images in their slots.
  Bytes first = ImageChain({Solid32(2, 2, 0xFFFFFFFF), Solid32(2, 2, 0xFFFFFFFF)});
  PutU16(first, 6, 500);
  Placed archive(Container({first, ImageChain({Solid32(5, 5, 0xFFFFFFFF)})}));
  g = ctx->CreateTexture(archive.extent(), 0x201);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Count, 3);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  ASSERT_NE(g->Slots[1].Surface, nullptr);
  EXPECT_EQ(DescOf(g->Slots[1].Surface).width, 2);
  ASSERT_NE(g->Slots[2].Surface, nullptr);
  EXPECT_EQ(DescOf(g->Slots[2].Surface).width, 5);
  int32_t images = 0;
  // The check is stricter than creation: this chain got a group above, but one bad image makes the
  // check fail.
  EXPECT_FALSE(ValidateTextureSource(placed.extent(), 1, &images));

  Bytes palette = ImageChain({Palettised()});
  // Offset 20 holds the palette's place. Only 100 bytes are left from there, and a palette takes
  // 1024.
  PutU32(palette, 20, static_cast<uint32_t>(palette.size() - 100));  // palette runs off the end
  Placed p2(palette);
  g = ctx->CreateTexture(p2.extent(), 1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
}

// The count runs over all entries: three images in the first and one in the second make 4.
TEST_F(TextureTableTest, ValidationAcceptsGoodSourcesAndCountsTheirImages) {
  const Bytes chain = ImageChain({Solid32(2, 2, 0), Palettised(), Solid32(1, 1, 0)});
  Placed a(Container({Compress(chain), Compress(ImageChain({Solid32(1, 1, 0)}))}));
  int32_t images = 0;
  EXPECT_TRUE(ValidateTextureSource(a.extent(), 0x301, &images));
  EXPECT_EQ(images, 4);
  Placed b(chain);
  int visited = 0;
  // The visitor gets its state through the last pointer, here the counter, and returns whether the
  // image is acceptable. Visiting 3 images shows that the links were followed past the palettised
  // one.
  EXPECT_TRUE(WalkImageChain(
      b.extent(),
      [](Extent, int64_t, const ImageHeader& h, void* n) {
        ++*static_cast<int*>(n);
        return h.pixelFormat == ImageCode32 || h.pixelFormat == ImageCode8;
      },
      &visited));
  EXPECT_EQ(visited, 3);
}

TEST_F(TextureTableTest, ACheckKeepsNothingThatLaterBytesAtTheSamePlaceWouldBeTakenFor) {
  // The start-up check reads the data, which is then freed and loaded again, perhaps at the
  // same address: what is uploaded from there must come from the bytes there now.
  ASSERT_TRUE(Start());
  const Bytes first = Compress(ImageChain({Solid32(2, 1, 0xFF000011)}));
  const Bytes second = Compress(ImageChain({Solid32(2, 1, 0xFF000022)}));
  // Equal sizes let the second block replace the first in place, with the group's extent still
  // describing it exactly.
  ASSERT_EQ(first.size(), second.size());
  Placed placed(first);
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 0x101);
  ASSERT_NE(g, nullptr);
  int32_t images = 0;
  ASSERT_TRUE(ValidateTextureSource(placed.extent(), 0x101, &images));
  std::memcpy(placed.data(), second.data(), second.size());
  // The surfaces must go first: an upload that finds its slots filled has nothing to do and would
  // not read the new bytes. A result of 0xFF000011 would mean that an unpacked copy had been kept
  // by address.
  ASSERT_TRUE(ctx->ReleaseTextureSurfaces(g));
  ASSERT_TRUE(ctx->UploadTexture(g));
  ASSERT_NE(g->Slots[0].Surface, nullptr);
  EXPECT_EQ(PixelAt(g->Slots[0].Surface, 0, 0), 0xFF000022u);
}

TEST_F(TextureTableTest, ModeSwitchesReleaseAndRestoreTextureSurfaces) {
  ASSERT_TRUE(Start());
  // Surfaces are made anew from the source, so the bytes must stay in place as long as the group
  // is registered, not just until creation returns.
  Placed placed(ImageChain({Solid32(2, 2, 0xFF123456), Solid32(1, 1, 0xFF654321)}));
  TextureGroup* g = ctx->CreateTexture(placed.extent(), 1);
  ASSERT_NE(g->Slots[1].Surface, nullptr);
  ASSERT_TRUE(ctx->TrySetMode(800, 600, 32, WindowKindFullScreen));
  ASSERT_NE(g->Slots[0].Surface, nullptr);
  EXPECT_EQ(PixelAt(g->Slots[0].Surface, 1, 1), 0xFF123456u);
  EXPECT_EQ(PixelAt(g->Slots[1].Surface, 0, 0), 0xFF654321u);
  // Three surfaces of the display and two textures: the switch must not leave the old ones alive
  // beside the new.
  EXPECT_EQ(HeadlessDisplay().liveSurfaces, 3 + 2);

  // Released by its owner, the group stays registered and comes back at the next switch.
  ctx->ReleaseTextureSurfaces(g);
  EXPECT_EQ(g->Slots[0].Surface, nullptr);
  // Releasing surfaces does not give up the slots; that takes ReleaseTextures.
  EXPECT_EQ(ctx->SlotsUsed, 2);
  ASSERT_TRUE(ctx->TrySetMode(640, 480, 32, WindowKindWindowed));
  EXPECT_NE(g->Slots[0].Surface, nullptr);
  // With the surfaces already back, restoring again finds nothing missing and succeeds.
  EXPECT_TRUE(ctx->RestoreTextures());
}

}  // namespace
