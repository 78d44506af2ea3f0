// kulo01-fuzz-seeds DATA SCRIPT OUT: writes the seed inputs of every fuzz target from the
// generated data (archives, compressed blocks, texture sources, meshes, the collision mesh,
// the sound bank) and a runner script, one folder a target under OUT.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/archive_writer.h"
#include "format/collision_writer.h"
#include "format/image_writer.h"
#include "format/lz_encoder.h"
#include "format/mesh_writer.h"
#include "format/sound_bank_writer.h"
#include "platform/device_constants.h"
#include "resource/extent.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, the same as an empty file; main treats both
// as a failed read.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening the stream does not create folders, so the target's folder under OUT has to exist or the
// result is false.
bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// Borrows the vector's memory: the vector must outlive the extent and must not grow while it is in
// use. The non-const reference also keeps temporaries out.
Extent View(Bytes& b) { return Extent{b.data(), static_cast<int32_t>(b.size())}; }

// Writes seeds below out and remembers in ok whether every write so far worked, so that main needs
// to ask only once, at the end.
struct Seeds {
  std::string out;
  bool ok = true;
  // A prefix of 0 or more goes in front of the data as one byte; the texture target reads it as
  // its choice of flags. An extent without data still writes a file, empty or holding just the
  // prefix.
  void Put(const char* target, const std::string& name, Extent e, int prefix = -1) {
    Bytes bytes;
    if (prefix >= 0) bytes.push_back(static_cast<uint8_t>(prefix));
    if (e.data) bytes.insert(bytes.end(), e.data, e.data + e.size);
    // The write stands left of the && so that it runs even after an earlier failure, and ok never
    // turns true again.
    ok = WriteAll(out + "/" + target + "/" + name, bytes.data(), bytes.size()) && ok;
  }
};

/// Small inputs of every kind, written with the data's own writers, so that short runs reach
/// every part of a format quickly.
void PutSmallSeeds(Seeds& s) {
  // Three images that differ in kind and size: 32-bit 4 x 2, palettised 2 x 2 with three colours,
  // and a single 32-bit pixel.
  const Image a = MakeImage32(4, 2, std::vector<uint32_t>(8, 0xFF336699u));
  const Image b = MakeImage8(2, 2, {0, 1, 2, 1}, {0xFF000000u, 0xFFFFFFFFu, 0x80FF0000u});
  const Image c = MakeImage32(1, 1, {0x12345678u});
  Bytes archive = WriteCompressedChainArchive({{a, b}, {c}});
  Bytes chain = WriteCompressedChain({c, a});
  Bytes plain = WriteImageChain({b, c});
  // The prefix is an index into the texture target's flag table and has to suit the way the bytes
  // were written: 0 picks 0x301, 1 picks 0x101 and 2 picks 0x001.
  s.Put("texture", "small-archive", View(archive), 0);
  s.Put("texture", "small-chain", View(chain), 1);
  s.Put("texture", "small-plain", View(plain), 2);
  Bytes block = CompressBlock(WriteImageChain({a, b}));
  s.Put("decompress", "small", View(block));
  Bytes pattern;
  // A five-byte cycle broken at every seventh byte: 0 1 2 3 4 0 1 7 3 4 and so on. The encoder
  // meets repeats as well as bytes that do not fit them.
  for (int i = 0; i < 3000; ++i) pattern.push_back(static_cast<uint8_t>(i % 7 == 0 ? i : i % 5));
  Bytes patterned = CompressBlock(pattern);
  s.Put("decompress", "pattern", View(patterned));

  MeshBatchData lit;
  lit.vertexFormat = FvfXyz | FvfNormal | FvfTex1;
  lit.commands = {RenderStateCommand(RsLighting, 1), TextureCommand(0, 0),
                  StageStateCommand(1, TsColorOp, TexOpAdd)};
  lit.material = DeviceMaterial{};
  lit.vertexCount = 3;
  // Position, normal and one texture coordinate pair take 12 + 12 + 8 = 32 bytes a vertex.
  lit.vertices.assign(3 * 32, 0);
  MeshBatchData glint = lit;
  glint.vertexFormat = FvfXyz | FvfNormal | FvfTex2;
  // The second coordinate pair makes a vertex 40 bytes long; the normal starts at byte 12 and the
  // new pair at byte 32. The stride used for the vertices below has to agree.
  glint.highlight = HighlightLayoutData{40, 12, 32};
  glint.vertices.assign(3 * 40, 0);
  MeshBatchData shadow;
  shadow.vertexFormat = FvfXyz;
  shadow.vertexCount = 4;
  shadow.vertices.assign(4 * 12, 0);
  Bytes mesh = WriteMesh({lit, glint, shadow});
  s.Put("mesh", "small", View(mesh));
  Bytes meshes = WriteContainer({WriteMesh({glint}), WriteMesh({shadow, lit})});

  // A floor, an upright wall at x = 2 and a sloping triangle, so that flat, vertical and slanted
  // normals all occur.
  const std::vector<CollisionPolygonData> polygons = {
      CollisionPolygonFromVertices({{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}}),
      CollisionPolygonFromVertices({{2, 0, -4}, {2, 0, 4}, {2, 3, 4}, {2, 3, -4}}),
      CollisionPolygonFromVertices({{-3, 0, -1}, {-1, 2, 0}, {-3, 0, 1}})};
  // Two by two cells, each 4 x 4, which together cover -4 to 4 on both axes.
  const CollisionGrid grid = {2, 2, -4.0f, -4.0f, 4.0f, 4.0f};
  CollisionMeshImage collision;
  std::string error;
  if (WriteCollisionMesh(grid, polygons, BucketCollisionPolygons(grid, polygons, 0.5f), &collision,
                         &error))
    s.Put("collision", "small", View(collision.bytes));

  std::vector<int16_t> samples(64);
  // The largest sample is 63 * 300 = 18900, which still fits in 16 bits.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 300);
  Bytes bank = WriteSoundBank({WriteWave16(22050, samples), WriteWave16(11025, {1, 2, 3})});
  s.Put("sound", "small-bank", View(bank));

  // A small data set: each archive with the entries the resource table asks for.
  Bytes small = WriteContainer({meshes, archive, meshes, mesh, collision.bytes, bank});
  // The archive target loads one input as all three archives, so a single container has to serve
  // for each. Its first two entries are meshes and textures, as in ball.bin.
  s.Put("archive", "small", View(small));
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when data cannot be read or a seed cannot be written,
// and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kulo01-fuzz-seeds DATA SCRIPT OUT\n");
    return 2;
  }
  const std::string data = argv[1];
  Seeds s{argv[3]};
  Bytes ball = ReadAll(data + "/ball.bin"), field = ReadAll(data + "/fld.bin"),
        common = ReadAll(data + "/common.bin"), font = ReadAll(data + "/ascii8.tximlz"),
        script = ReadAll(argv[2]);
  if (ball.empty() || field.empty() || common.empty() || font.empty() || script.empty()) {
    std::fprintf(stderr, "kulo01-fuzz-seeds: cannot read the data in %s\n", data.c_str());
    return 1;
  }
  s.Put("archive", "ball.bin", View(ball));
  s.Put("archive", "fld.bin", View(field));
  s.Put("archive", "common.bin", View(common));
  // The result points into the file's own vector, so the vectors stay alive in main until the last
  // Put.
  auto entry = [](Bytes& file, int32_t i) { return ContainerEntryBounded(View(file), i); };
  // Meshes: the ball meshes and the launcher, the ball shadow, the field and its shadow.
  Extent balls = entry(ball, 0);
  for (int32_t i = 0; i < ContainerCount(balls); ++i)
    s.Put("mesh", "ball-mesh-" + std::to_string(i), ContainerEntryBounded(balls, i));
  // Entry 2 of the ball archive is itself a container; the shadow is the first mesh inside it.
  s.Put("mesh", "ball-shadow", ContainerEntryBounded(entry(ball, 2), 0));
  s.Put("mesh", "field", entry(field, 0));
  s.Put("mesh", "field-shadow", entry(field, 3));
  // Texture sources with their flags (the first byte: 0 is 0x301, 1 is 0x101).
  s.Put("texture", "ball-texture", entry(ball, 1), 0);
  s.Put("texture", "field-texture", entry(field, 1), 0);
  s.Put("texture", "particles", entry(common, 1), 1);
  s.Put("texture", "font", View(font), 1);
  // Compressed blocks: every entry of the texture archives, the particles and the font.
  for (int archive = 0; archive < 2; ++archive) {
    Extent textures = archive == 0 ? entry(ball, 1) : entry(field, 1);
    // The entries go out still compressed, since the decompress target takes a whole block as its
    // input.
    for (int32_t i = 0; i < ContainerCount(textures); ++i)
      s.Put("decompress", (archive == 0 ? "ball-" : "field-") + std::to_string(i),
            ContainerEntryBounded(textures, i));
  }
  s.Put("decompress", "particles", entry(common, 1));
  s.Put("decompress", "font", View(font));
  s.Put("collision", "field", entry(field, 2));
  Extent bank = entry(common, 0);
  s.Put("sound", "bank", bank);
  for (int32_t i = 0; i < ContainerCount(bank); ++i)
    s.Put("sound", "wave-" + std::to_string(i), ContainerEntryBounded(bank, i));
  s.Put("script", "golden", View(script));
  PutSmallSeeds(s);
  // Each argument ends with a NUL, where the script target splits its input. The literals are kept
  // apart because an octal escape takes up to three digits: written together, the NUL and 120
  // would become a newline and a 0.
  const char options[] =
      "--ticks\0"
      "120\0"
      "--desktop\0"
      "800\0"
      "600\0"
      "--data\0"
      "d";
  s.Put("script", "options",
        Extent{reinterpret_cast<uint8_t*>(const_cast<char*>(options)),
               static_cast<int32_t>(sizeof options - 1)});
  if (!s.ok) {
    std::fprintf(stderr, "kulo01-fuzz-seeds: cannot write the seeds under %s\n", s.out.c_str());
    return 1;
  }
  return 0;
}
