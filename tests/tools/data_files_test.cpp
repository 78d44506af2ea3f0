// Every generated file loads through the game's own readers: the resource table, the texture
// sources and their image chains, the meshes with only the listed device states, closed
// shadow volumes, the balls and the launcher, and the sound bank.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "data_fixture.h"
#include "graphics/d3d_context.h"
#include "graphics/image_format.h"
#include "platform/device_constants.h"
#include "resource/decompress.h"
#include "sound/sound_system.h"

namespace {

constexpr uint32_t TextureArchiveOfChains = TextureArchive | TextureCompressed | TextureLayoutChain;
constexpr uint32_t TextureOneChain = TextureCompressed | TextureLayoutChain;
constexpr int32_t BallGroupImages = 7;
constexpr int32_t FieldGroupImages = 5;

TEST_F(DataTest, EveryResourceIdResolvesToItsEntry) {
  // Entry counts of the archives and the crossed entries of the table.
  EXPECT_EQ(ContainerCount(LoadedExtent(ArchiveFile(0))), 3);
  EXPECT_EQ(ContainerCount(LoadedExtent(ArchiveFile(1))), 4);
  EXPECT_EQ(ContainerCount(LoadedExtent(ArchiveFile(2))), 2);
  const int32_t entries[ResourceIdCount] = {0, 1, 2, 0, 1, 3, 2, 1, 0};
  for (int32_t id = 0; id < ResourceIdCount; ++id) {
    Extent archive{};
    EXPECT_EQ(FindResourceEntry(id, &archive), entries[id]) << id;
    Extent e = GetResource(id);
    ASSERT_TRUE(ExtentValid(e)) << id;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e.data) % 16, 0u) << "resource " << id << " unaligned";
  }
}

TEST_F(DataTest, TextureSourcesValidateWithTheirCreationFlags) {
  struct Case {
    const char* name;
    Extent source;
    uint32_t flags;
    int32_t images;
  } cases[] = {
      {"ball", Resource(ResBallTexture), TextureArchiveOfChains, BallGroupImages},
      {"field", Resource(ResFieldTexture), TextureArchiveOfChains, FieldGroupImages},
      {"particles", Resource(ResParticleTexture), TextureOneChain, 1},
      {"font", Font(), TextureOneChain, 1},
  };
  for (const Case& c : cases) {
    int32_t images = -1;
    EXPECT_TRUE(ValidateTextureSource(c.source, c.flags, &images)) << c.name;
    EXPECT_EQ(images, c.images) << c.name;
    EXPECT_EQ(CountTextureImages(c.source, c.flags), c.images) << c.name;
  }
}

/// Collects the sizes of every image of a source, checking each one whole inside its entry.
struct ImageSizes {
  std::vector<std::pair<int, int>> sizes;
};

bool VisitImage(Extent entry, int64_t offset, const ImageHeader& h, void* context) {
  EXPECT_TRUE(ImageIsComplete(entry, offset, h));
  EXPECT_EQ(h.pixelFormat, ImageCode32);
  EXPECT_EQ(offset % 16, 0);
  if (h.nextOffset != 0) {
    EXPECT_LT(offset + h.nextOffset, static_cast<int64_t>(entry.size));
  }
  static_cast<ImageSizes*>(context)->sizes.push_back({h.width, h.height});
  return true;
}

bool VisitEntry(Extent entry, void* context) {
  EXPECT_TRUE(WalkImageChain(entry, VisitImage, context));
  return true;
}

TEST_F(DataTest, ImagesHaveTheSizesTheGameExpects) {
  ImageSizes ball, particles, font;
  ASSERT_TRUE(
      WalkTextureEntries(Resource(ResBallTexture), TextureArchiveOfChains, VisitEntry, &ball));
  ASSERT_TRUE(
      WalkTextureEntries(Resource(ResParticleTexture), TextureOneChain, VisitEntry, &particles));
  ASSERT_TRUE(WalkTextureEntries(Font(), TextureOneChain, VisitEntry, &font));
  ASSERT_EQ(ball.sizes.size(), 7u);
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(ball.sizes[kind], std::make_pair(256, 128));
  // The sprite sheet's 4 x 4 frames and the font's 16 x 16 cells are whole pixels, and the
  // font's cells are large enough to stay sharp when a 20 x 22 cell is drawn at 1920 x 1440.
  ASSERT_EQ(particles.sizes.size(), 1u);
  EXPECT_EQ(particles.sizes[0].first % 4, 0);
  EXPECT_EQ(particles.sizes[0].second % 4, 0);
  ASSERT_EQ(font.sizes.size(), 1u);
  EXPECT_EQ(font.sizes[0].first % 16, 0);
  EXPECT_GE(font.sizes[0].first / 16, 20 * 1920 / 640);
  EXPECT_GE(font.sizes[0].second / 16, 22 * 1440 / 480 * 3 / 4);
}

/// The decoded font image: 32-bit pixels after the 32-byte header.
struct FontPixels {
  std::vector<uint32_t> argb;
  int width = 0, height = 0;
};

bool KeepFont(Extent entry, void* context) {
  ImageHeader h{};
  if (!ReadImageHeader(entry, 0, &h) || !ImageIsComplete(entry, 0, h)) return false;
  auto* f = static_cast<FontPixels*>(context);
  f->width = h.width;
  f->height = h.height;
  for (int i = 0; i < h.width * h.height; ++i)
    f->argb.push_back(LoadU32(entry.data + h.pixelsOffset + 4 * i));
  return true;
}

TEST_F(DataTest, FontCellsHoldWhiteGlyphsWithAlphaAndAnEdgeWhereTheyShould) {
  FontPixels f;
  ASSERT_TRUE(WalkTextureEntries(Font(), TextureOneChain, KeepFont, &f));
  const int cw = f.width / 16, ch = f.height / 16;
  auto cell = [&](int code) {
    int opaque = 0, white = 0, dark = 0, maxAlpha = 0;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < cw; ++x) {
        uint32_t p = f.argb[(code / 16 * ch + y) * f.width + code % 16 * cw + x];
        int a = p >> 24, r = (p >> 16) & 0xFF;
        maxAlpha = std::max(maxAlpha, a);
        if (a > 200) ++opaque;
        if (a > 200 && r > 240) ++white;
        if (a > 100 && r < 60) ++dark;
      }
    }
    return std::tuple{opaque, white, dark, maxAlpha};
  };
  // Printable ASCII, the closing cross and Latin-1 letters have white ink with a dark edge.
  for (int code : {1, int{'A'}, int{'g'}, int{'0'}, int{'@'}, int{'~'}, 0xC4, 0xE9, 0xDF}) {
    auto [opaque, white, dark, maxAlpha] = cell(code);
    EXPECT_GT(white, 40) << code;
    EXPECT_GT(dark, 20) << code;
    EXPECT_EQ(maxAlpha, 255) << code;
  }
  // Space, control codes and the C1 range are empty.
  for (int code : {0, 2, 10, 31, int{' '}, 127, 0x80, 0x9F})
    EXPECT_EQ(std::get<3>(cell(code)), 0) << code;
  // Nothing reaches into the next cell: the border rows and columns of every cell are clear,
  // so filtering at a glyph rectangle's edge never picks up a neighbour.
  for (int code = 0; code < 256; ++code) {
    const int x0 = code % 16 * cw, y0 = code / 16 * ch;
    for (int i = 0; i < cw; ++i) {
      for (int y : {y0, y0 + ch - 1}) EXPECT_EQ(f.argb[y * f.width + x0 + i] >> 24, 0u) << code;
    }
    for (int i = 0; i < ch; ++i) {
      for (int x : {x0, x0 + cw - 1}) EXPECT_EQ(f.argb[(y0 + i) * f.width + x] >> 24, 0u) << code;
    }
  }
}

/// The commands the builder's documentation lists, as (stage or -1, state, value); a value of
/// -1 here stands for a texture slot, checked against the group size instead.
const std::set<std::tuple<int, uint32_t, int64_t>>& ListedCommands() {
  static const std::set<std::tuple<int, uint32_t, int64_t>> list = {
      {-1, RsLighting, 1},
      {0, 0, -1},
      {1, 0, -1},
      {1, TsColorOp, TexOpAdd},
      {1, TsColorArg1, TexArgTexture},
      {1, TsColorArg2, TexArgCurrent},
      {1, TsAlphaOp, TexOpSelectArg2},
      {1, TsAlphaArg2, TexArgCurrent},
      {1, TsTexCoordIndex, 1},
      {1, TsAddressU, TexAddressClamp},
  };
  return list;
}

/// The cross product of a triangle's edges: its front side's direction, scaled by twice its
/// area.
Vec3 Face(const Triangle& t) {
  const double ux = t.b.x - t.a.x, uy = t.b.y - t.a.y, uz = t.b.z - t.a.z;
  const double vx = t.c.x - t.a.x, vy = t.c.y - t.a.y, vz = t.c.z - t.a.z;
  return Vec3{static_cast<float>(uy * vz - uz * vy), static_cast<float>(uz * vx - ux * vz),
              static_cast<float>(ux * vy - uy * vx)};
}

/// The volume a closed mesh encloses, positive when its faces are wound facing outwards.
double SignedVolume(const std::vector<Triangle>& triangles) {
  double v = 0;
  for (const Triangle& t : triangles) {
    const Vec3 n = Face(t);
    v += (static_cast<double>(t.a.x) * n.x + static_cast<double>(t.a.y) * n.y +
          static_cast<double>(t.a.z) * n.z) /
         6;
  }
  return v;
}

/// Checks one mesh's batches against the list; returns them.
std::vector<MeshBatch> CheckMesh(Extent mesh, int32_t groupImages, bool shadow, const char* name) {
  std::vector<MeshBatch> batches = MeshBatches(mesh);
  EXPECT_FALSE(batches.empty()) << name;
  for (const MeshBatch& b : batches) {
    EXPECT_GT(b.vertexCount, 2) << name;
    EXPECT_EQ(b.offset % 16, 0) << name;
    if (shadow) {
      EXPECT_EQ(b.vertexFormat, FvfXyz) << name;
      EXPECT_EQ(b.commandCount, 0) << name;
      EXPECT_EQ(b.flags, 0) << name;
      continue;
    }
    EXPECT_TRUE(b.vertexFormat == (FvfXyz | FvfNormal | FvfTex1) ||
                b.vertexFormat == (FvfXyz | FvfNormal | FvfTex2))
        << name << " format " << b.vertexFormat;
    EXPECT_TRUE(b.flags & MeshBatchMaterial) << name;
    bool lit = false;
    for (int32_t i = 0; i < b.commandCount; ++i) {
      MeshCommand c = MeshBatchCommand(mesh, b, i);
      const int stage = c.stage < 0 ? -1 : c.stage;
      if (stage >= 0 && c.state == 0) {
        EXPECT_TRUE(ListedCommands().count({stage, 0, -1})) << name << " binds stage " << stage;
        EXPECT_LT(static_cast<int32_t>(c.value), groupImages) << name;
        EXPECT_GE(static_cast<int32_t>(c.value), 0) << name;
        continue;
      }
      EXPECT_TRUE(ListedCommands().count({stage, c.state, c.value}))
          << name << ": stage " << stage << " state " << c.state << " value " << c.value;
      if (stage < 0 && c.state == RsLighting) lit = true;
    }
    EXPECT_TRUE(lit) << name;
    // Normals are unit vectors, and every triangle is wound as a front face on the side its
    // normals point to (culling keeps the triangles wound clockwise on screen).
    const VertexLayout layout = VertexFormatLayout(b.vertexFormat);
    EXPECT_EQ(layout.stride, b.vertexStride);
    std::vector<Vec3> normals;
    for (int32_t v = 0; v < b.vertexCount; ++v) {
      const uint8_t* p =
          mesh.data + b.vertices + static_cast<int64_t>(v) * b.vertexStride + layout.normal;
      normals.push_back(Vec3{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)});
      EXPECT_NEAR(std::hypot(normals.back().x, normals.back().y, normals.back().z), 1.0, 1e-5)
          << name << " vertex " << v;
    }
    const std::vector<Vec3> positions = BatchPositions(mesh, b);
    int against = 0;
    for (size_t i = 0; i + 2 < positions.size(); ++i) {
      const Triangle t = i % 2 == 0 ? Triangle{positions[i], positions[i + 1], positions[i + 2]}
                                    : Triangle{positions[i + 1], positions[i], positions[i + 2]};
      const Vec3 n = Face(t);
      if (std::hypot(n.x, n.y, n.z) < 1e-9) continue;
      const Vec3& m = normals[i];
      if (n.x * m.x + n.y * m.y + n.z * m.z <= 0) ++against;
    }
    EXPECT_EQ(against, 0) << name << ": triangles wound against their normals";
  }
  return batches;
}

/// A closed mesh with consistent winding uses every edge once in each direction.
void ExpectClosed(const std::vector<Triangle>& triangles, const char* name) {
  using P = std::tuple<float, float, float>;
  std::map<std::pair<P, P>, int> edges;
  auto key = [](const Vec3& v) { return P{v.x, v.y, v.z}; };
  for (const Triangle& t : triangles) {
    const Vec3 c[3] = {t.a, t.b, t.c};
    for (int i = 0; i < 3; ++i) {
      P a = key(c[i]), b = key(c[(i + 1) % 3]);
      if (a < b) {
        ++edges[{a, b}];
      } else {
        --edges[{b, a}];
      }
    }
  }
  int open = 0;
  for (auto& [edge, balance] : edges) open += balance != 0;
  EXPECT_EQ(open, 0) << name << ": edges not matched by an opposite edge";
}

TEST_F(DataTest, MeshesUseOnlyTheListedStatesAndStayInsideTheirEntries) {
  Extent balls = Resource(ResBallMeshes);
  const int32_t n = ContainerCount(balls);
  ASSERT_EQ(n, 6);  // five kinds, then the launcher
  for (int32_t i = 0; i < n; ++i) {
    std::vector<MeshBatch> b = CheckMesh(Bounded(balls, i), BallGroupImages, false, "ball mesh");
    if (i < 5) {
      ASSERT_EQ(b.size(), 1u);
      EXPECT_EQ(b[0].vertexFormat, FvfXyz | FvfNormal | FvfTex2);
      EXPECT_TRUE(b[0].flags & MeshBatchHighlight);
      EXPECT_EQ(b[0].highlightNormal, 12);
      EXPECT_EQ(b[0].highlightTexCoord, 32);
      EXPECT_EQ(b[0].highlightStride, 40);
    }
  }
  CheckMesh(Resource(ResFieldMesh), FieldGroupImages, false, "field");
  Extent shadows = Resource(ResBallShadows);
  ASSERT_GE(ContainerCount(shadows), 1);
  CheckMesh(Bounded(shadows, 0), 0, true, "ball shadow");
  CheckMesh(Resource(ResFieldShadow), 0, true, "field shadow");
}

TEST_F(DataTest, BallsAreSpheresOfRadiusHalfFacingOutwardAndTheLauncherFitsOne) {
  Extent balls = Resource(ResBallMeshes);
  for (int32_t kind = 0; kind < 5; ++kind) {
    Extent mesh = Bounded(balls, kind);
    for (const MeshBatch& b : MeshBatches(mesh)) {
      for (int32_t v = 0; v < b.vertexCount; ++v) {
        const uint8_t* p = mesh.data + b.vertices + static_cast<int64_t>(v) * b.vertexStride;
        const Vec3 pos{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
        const Vec3 nrm{LoadF32(p + 12), LoadF32(p + 16), LoadF32(p + 20)};
        EXPECT_NEAR(std::hypot(pos.x, pos.y, pos.z), 0.5, 1e-6);
        EXPECT_NEAR(nrm.x * 0.5, pos.x, 1e-6);
        EXPECT_NEAR(nrm.y * 0.5, pos.y, 1e-6);
        EXPECT_NEAR(nrm.z * 0.5, pos.z, 1e-6);
      }
      for (const Triangle& t : StripTriangles(BatchPositions(mesh, b))) {
        const double nx = (t.b.y - t.a.y) * (t.c.z - t.a.z) - (t.b.z - t.a.z) * (t.c.y - t.a.y);
        const double ny = (t.b.z - t.a.z) * (t.c.x - t.a.x) - (t.b.x - t.a.x) * (t.c.z - t.a.z);
        const double nz = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x);
        EXPECT_GT(nx * (t.a.x + t.b.x + t.c.x) + ny * (t.a.y + t.b.y + t.c.y) +
                      nz * (t.a.z + t.b.z + t.c.z),
                  0)
            << "kind " << kind << ": a triangle faces inward";
      }
    }
  }
  // The launcher: around the y axis, with room for a ball of radius 0.5 in its bore at the
  // origin (no vertex within 0.5 of the axis between the bore's floor and its mouth).
  Extent launcher = Bounded(balls, 5);
  double minY = 1e9, maxY = -1e9;
  for (const MeshBatch& b : MeshBatches(launcher)) {
    for (const Vec3& p : BatchPositions(launcher, b)) {
      minY = std::min<double>(minY, p.y);
      maxY = std::max<double>(maxY, p.y);
      const double r = std::hypot(p.x, p.z);
      if (p.y > -0.5 && p.y < 0.9) {
        EXPECT_GT(r, 0.5) << "launcher wall inside the ball's room";
      }
      EXPECT_LT(r, 1.0);
    }
  }
  EXPECT_LT(minY, -0.5);
  EXPECT_GT(maxY, 0.5);
}

TEST_F(DataTest, ShadowVolumesAreClosedAndReachFarEnough) {
  Extent ballShadow = Bounded(Resource(ResBallShadows), 0);
  std::vector<Triangle> ball;
  double maxZ = 0;
  for (const MeshBatch& b : MeshBatches(ballShadow)) {
    for (const Vec3& p : BatchPositions(ballShadow, b)) {
      EXPECT_GE(p.z, 0.0f);
      EXPECT_LE(std::hypot(p.x, p.y), 0.5 + 1e-6);
      maxZ = std::max<double>(maxZ, p.z);
    }
    for (const Triangle& t : StripTriangles(BatchPositions(ballShadow, b))) ball.push_back(t);
  }
  ExpectClosed(ball, "ball shadow");
  // Wound facing outwards, and as big as a cylinder of radius 0.5 almost 30 long.
  EXPECT_NEAR(SignedVolume(ball), 3.14159 * 0.25 * 29.9, 1.0);
  EXPECT_GE(maxZ, 25.0);  // from a ball high over the field to past its far side

  Extent fieldShadow = Resource(ResFieldShadow);
  std::vector<Triangle> field;
  double minY = 0;
  for (const MeshBatch& b : MeshBatches(fieldShadow)) {
    for (const Vec3& p : BatchPositions(fieldShadow, b)) minY = std::min<double>(minY, p.y);
    for (const Triangle& t : StripTriangles(BatchPositions(fieldShadow, b))) field.push_back(t);
  }
  EXPECT_GT(field.size(), 100u);
  ExpectClosed(field, "field shadow");
  EXPECT_GT(SignedVolume(field), 10.0);
  EXPECT_LT(minY, -2.0);  // well past the floor
}

TEST_F(DataTest, SoundBankHoldsShortMonoSoundsThatStartAndEndSilent) {
  Extent bank = Resource(ResSoundBank);
  const int32_t n = ContainerCount(bank);
  ASSERT_GE(n, 5);
  for (int32_t i = 0; i < n; ++i) {
    Extent image = Bounded(bank, i);
    uint8_t* samples = nullptr;
    AudioFormat format{};
    const int32_t bytes = ParseWave(image, &samples, &format);
    ASSERT_GT(bytes, 0) << "sound " << i;
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 2);
    EXPECT_EQ(format.averageBytesPerSecond, format.samplesPerSecond * 2);
    const int32_t count = bytes / 2;
    const double seconds = static_cast<double>(count) / format.samplesPerSecond;
    EXPECT_GT(seconds, 0.05) << i;
    EXPECT_LT(seconds, 1.0) << i;
    int peak = 0, largestStep = 0;
    for (int32_t k = 0; k < count; ++k) {
      const int s = LoadI16(samples + 2 * k);
      peak = std::max(peak, std::abs(s));
      if (k > 0) largestStep = std::max(largestStep, std::abs(s - LoadI16(samples + 2 * k - 2)));
    }
    EXPECT_EQ(LoadI16(samples), 0) << i;
    EXPECT_EQ(LoadI16(samples + 2 * (count - 1)), 0) << i;
    // Every sound uses the format's range: its peak lies within 2 dB of full scale (26028 is
    // -2 dBFS), and no sample is clipped to the end of the range.
    EXPECT_GE(peak, 26028) << i;
    EXPECT_LT(peak, 32767) << i;
    // No clicks: no sample jumps by more than two thirds of the sound's peak.
    EXPECT_LT(largestStep, peak * 2 / 3) << i;
  }
}

}  // namespace
