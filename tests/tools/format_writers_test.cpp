// The writers' output read back by the game's own readers: containers, image chains of both
// pixel formats, and the mesh layout's 16-byte positions.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "format/archive_writer.h"
#include "format/image_writer.h"
#include "format/mesh_writer.h"
#include "graphics/image_format.h"
#include "graphics/mesh_format.h"

namespace {

// Each test builds its input in memory, has a writer turn it into one byte buffer and hands the
// readers an Extent over that buffer. The Extent only points at the bytes, so the buffer must be a
// named object that outlives the reads. Image checks gather their results in a Seen through a walk
// callback, while mesh checks move an offset from batch to batch. The last test gives the mesh
// writer inconsistent batches and expects exceptions.
Extent View(Bytes& b) { return Extent{b.data(), static_cast<int32_t>(b.size())}; }

TEST(FormatWriters, ContainerEntriesAreAlignedAndReadBack) {
  // Lengths 1, 17 and 2 are not multiples of 16, so the later entries align only if the writer
  // pads.
  std::vector<Bytes> entries = {
      {1}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {9, 9}};
  Bytes c = WriteContainer(entries);
  Extent e = View(c);
  ASSERT_EQ(ContainerCount(e), 3);
  for (int32_t i = 0; i < 3; ++i) {
    Extent entry = ContainerEntry(e, i);
    ASSERT_TRUE(ExtentValid(entry));
    EXPECT_EQ((entry.data - c.data()) % 16, 0) << i;
    EXPECT_EQ(0, std::memcmp(entry.data, entries[i].data(), entries[i].size())) << i;
  }
}

struct Seen {
  std::vector<ImageHeader> headers;
  std::vector<uint32_t> firstPixel;  ///< as 0xAARRGGBB, through the palette for 8-bit images
};

bool Visit(Extent entry, int64_t offset, const ImageHeader& h, void* context) {
  EXPECT_TRUE(ImageIsComplete(entry, offset, h));
  auto* seen = static_cast<Seen*>(context);
  seen->headers.push_back(h);
  const uint8_t* px = entry.data + offset + h.pixelsOffset;
  // A palette entry takes four bytes: index 2 reads the colour 8 bytes into the palette.
  const uint8_t* c =
      h.pixelFormat == ImageCode8 ? entry.data + offset + h.paletteOffset + 4 * px[0] : px;
  // Bytes lie in the order blue, green, red, alpha. Alpha is widened before the shift because 0x80
  // << 24 does not fit a signed int.
  seen->firstPixel.push_back(static_cast<uint32_t>(c[3]) << 24 | c[2] << 16 | c[1] << 8 | c[0]);
  return true;
}

TEST(FormatWriters, ImageChainsOfBothFormatsWalkAndKeepTheirPixels) {
  std::vector<uint32_t> palette(3, 0);
  // Entries 0 and 1 stay zero, so a lookup with the wrong index cannot yield the expected colour.
  palette[2] = 0x80FF4020;
  const std::vector<Image> chain = {
      MakeImage32(3, 2, {0x11223344, 0, 0, 0, 0, 0}),
      MakeImage8(5, 3, std::vector<uint8_t>(15, 2), palette),
      MakeImage32(1, 1, {0xFF00FF00}),
  };
  Bytes bytes = WriteImageChain(chain);
  Seen seen;
  ASSERT_TRUE(WalkImageChain(View(bytes), Visit, &seen));
  ASSERT_EQ(seen.headers.size(), 3u);
  EXPECT_EQ(seen.headers[0].width, 3);
  EXPECT_EQ(seen.headers[1].pixelFormat, ImageCode8);
  EXPECT_EQ(seen.headers[1].height, 3);
  EXPECT_EQ(seen.headers[2].nextOffset, 0u);
  EXPECT_EQ(seen.firstPixel, (std::vector<uint32_t>{0x11223344, 0x80FF4020, 0xFF00FF00}));
  // As a compressed chain and as an archive of compressed chains.
  Bytes one = WriteCompressedChain(chain);
  EXPECT_EQ(CountTextureImages(View(one), 0x101), 3);
  Bytes archive = WriteCompressedChainArchive({chain, {chain[2]}});
  int32_t images = 0;
  EXPECT_TRUE(ValidateTextureSource(View(archive), 0x301, &images));
  // Three images from the first chain and one from the second.
  EXPECT_EQ(images, 4);
}

TEST(FormatWriters, MeshPartsSitWhereTheDrawingLooksForThem) {
  // The material follows the commands at the next multiple of 16: 0 commands 16, 2 commands
  // 32, 3 commands 48; the highlight layout directly after it; the vertices after that.
  struct Case {
    int commands;
    int64_t material;
  } cases[] = {{0, 16}, {2, 32}, {3, 48}};
  for (const Case& c : cases) {
    std::vector<MeshBatchData> batches;
    for (int k = 0; k < 2; ++k) {
      MeshBatchData b;
      b.vertexFormat = static_cast<uint16_t>(FvfXyz | FvfNormal | FvfTex2);
      // Each command gets a different value, so a swapped order shows up on reading.
      for (int i = 0; i < c.commands; ++i)
        b.commands.push_back(StageStateCommand(1, TsColorOp, TexOpAdd + i));
      b.material = DeviceMaterial{{1, 0.5f, 0.25f, 1}, {}, {}, {}, 7};
      b.highlight = HighlightLayoutData{40, 12, 32};
      // Batch 0 has 3 vertices of 40 bytes, 120 in all and no multiple of 16, so batch 1 starts
      // aligned only after padding.
      b.vertexCount = 3 + k;
      b.vertices.assign(static_cast<size_t>(b.vertexCount) * 40, static_cast<uint8_t>(k + 1));
      batches.push_back(b);
    }
    Bytes mesh = WriteMesh(batches);
    ASSERT_TRUE(ValidateMesh(View(mesh), nullptr));
    int32_t count = 0;
    int64_t at = 0;
    ASSERT_TRUE(ReadMeshHeader(View(mesh), &count, &at));
    ASSERT_EQ(count, 2);
    for (int k = 0; k < 2; ++k) {
      MeshBatch b;
      ASSERT_TRUE(ReadMeshBatch(View(mesh), at, &b));
      EXPECT_EQ(b.offset % 16, 0);
      EXPECT_EQ(b.material - b.offset, c.material) << c.commands;
      // Four colours of four floats and one more float make 68 bytes.
      EXPECT_EQ(b.highlight, b.material + 68);
      EXPECT_EQ(b.highlightStride, 40);
      EXPECT_EQ(b.highlightNormal, 12);
      EXPECT_EQ(b.highlightTexCoord, 32);
      EXPECT_EQ(b.vertexCount, 3 + k);
      EXPECT_EQ(b.vertices % 16, 0);
      EXPECT_EQ(mesh[static_cast<size_t>(b.vertices)], k + 1);
      // Four bytes in lies the second float of the first colour.
      EXPECT_EQ(LoadF32(mesh.data() + b.material + 4), 0.5f);
      for (int i = 0; i < c.commands; ++i) {
        MeshCommand cmd = MeshBatchCommand(View(mesh), b, i);
        EXPECT_EQ(cmd.stage, 1);
        EXPECT_EQ(cmd.state, TsColorOp);
        EXPECT_EQ(cmd.value, static_cast<uint32_t>(TexOpAdd + i));
      }
      // Moves the offset on to the next batch; this has to succeed after the last batch too.
      ASSERT_TRUE(NextMeshBatch(b, &at));
    }
  }
}

TEST(FormatWriters, MeshWriterRefusesBatchesTheFormatCannotHold) {
  MeshBatchData b;
  b.vertexFormat = static_cast<uint16_t>(FvfXyz);
  b.vertexCount = 3;
  b.vertices.assign(35, 0);  // one byte short
  EXPECT_THROW(WriteMesh({b}), std::runtime_error);
  // Three positions of 12 bytes make 36. Each step mends the previous defect first, so only the
  // new one can cause the throw.
  b.vertices.assign(36, 0);
  b.commands.assign(256, RenderStateCommand(RsLighting, 1));
  EXPECT_THROW(WriteMesh({b}), std::runtime_error);
  b.commands.clear();
  b.highlight = HighlightLayoutData{12, 12, 0};  // no normal in a position-only vertex
  EXPECT_THROW(WriteMesh({b}), std::runtime_error);
}

}  // namespace
