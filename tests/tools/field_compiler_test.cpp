// The field compiler on small scenes exported by Blender (tests/tools/fields/make_fixtures.py):
// what it writes passes the game's own start-up check and is the same on every run, each
// fault of a scene is refused with one line, and the harmless ones are mended.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/data_check.h"
#include "data_fixture.h"
#include "field/field_compiler.h"
#include "field/gltf_scene.h"
#include "physics/collision_mesh.h"

namespace {

namespace fs = std::filesystem;

fs::path Fixture(const char* name) { return fs::path(KULO01_FIELD_FIXTURES) / name; }

// A file that cannot be opened gives empty bytes and no error, since the stream iterator is then
// at its end from the start.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

/// Runs the builder; its exit status, with what it said on standard error in *said.
int RunBuilder(const std::string& arguments, const fs::path& dir, std::string* said) {
  // Each run overwrites the same stderr.txt, so *said holds only the latest run's words. The
  // directory must already exist, because the shell opens this file before it starts the builder.
  const fs::path err = dir / "stderr.txt";
  // The command goes through the shell: the program and the error file are quoted here, while
  // callers must quote the paths inside arguments themselves.
  const std::string command = std::string("\"") + KULO01_DATABUILD + "\" " + arguments + " 2>\"" +
                              err.string() + "\" >/dev/null";
  const int status = std::system(command.c_str());
  const Bytes text = ReadAll(err);
  said->assign(text.begin(), text.end());
  // std::system returns a wait status, not an exit code, so it has to be unpacked. The -1 for an
  // abnormal end cannot be mistaken for the 0 or 1 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test its own scratch directory, which holds the data folder, the builder's output and
// its error text, and starts it with the failure text cleared.
class FieldCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ClearFailure();
    dir_ = MakeScratchDir("kulo01-fields-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    // The data folder is global state, so it is reset before the directory it may point into is
    // deleted.
    SetDataFolder(nullptr);
    fs::remove_all(dir_);
  }

  /// The game's start-up check on a data folder of the built data with this field archive.
  bool PassesStartUpCheck(const Bytes& field, std::string* failure) {
    // Only fld.bin varies between calls; the other three files come from the built data. Existing
    // folders and files are accepted and overwritten, so one test can call this for several scenes
    // in turn.
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    for (const char* name : {"ball.bin", "common.bin", "ascii8.tximlz"})
      fs::copy_file(fs::path(KULO01_TEST_DATA_DIR) / name, data / name,
                    fs::copy_options::overwrite_existing);
    WriteAll(data / "fld.bin", field);
    SetDataFolder(data.string().c_str());
    // Clears the text left by an earlier check, so that *failure speaks of this archive alone.
    ClearFailure();
    const bool ok = CheckGameData();
    *failure = LastFailure();
    SetDataFolder(nullptr);
    return ok;
  }

  fs::path dir_;
};

Bytes Compile(const char* name, FieldMends* mends) {
  return FieldArchive(CompileField(Fixture(name).string(), mends));
}

/// Entry i of a container archive, up to the next one.
Extent Entry(Bytes& archive, int32_t i) {
  // The extent borrows the archive's bytes, so the archive must outlive every use of the entry and
  // must not be resized meanwhile.
  return ContainerEntryBounded(Extent{archive.data(), static_cast<int32_t>(archive.size())}, i);
}

TEST_F(FieldCompilerTest, WritesArchivesTheGameAcceptsTheSameOnEveryRun) {
  // The test scenes and the shipped fields' scenes.
  std::vector<fs::path> scenes = {Fixture("good.glb"), Fixture("mends.glb")};
  for (const char* name : {"halfpipe", "pillars", "terraces"})
    scenes.push_back(fs::path(KULO01_SHIPPED_FIELDS) / (std::string(name) + ".glb"));
  for (const fs::path& scene : scenes) {
    SCOPED_TRACE(scene.string());
    // Each compilation gets its own record of mends, so nothing noted in the first can reach the
    // second.
    FieldMends mends, again;
    const Bytes first = FieldArchive(CompileField(scene.string(), &mends));
    EXPECT_TRUE(first == FieldArchive(CompileField(scene.string(), &again)))
        << "two compilations differ";
    std::string failure;
    EXPECT_TRUE(PassesStartUpCheck(first, &failure)) << failure;
  }
}

/// Directed edges of the shadow volume's triangles: every edge is run once each way.
TEST_F(FieldCompilerTest, ShadowVolumesAreClosedAndCollisionPolygonsConvex) {
  FieldMends mends;
  Bytes archive = Compile("good.glb", &mends);
  const Extent shadow = Entry(archive, 3);
  int triangles = 0;
  // The key is the start point followed by the end point. Corners match only when their
  // coordinates are equal, so even a tiny gap between neighbouring triangles counts as an open
  // edge.
  std::map<std::tuple<float, float, float, float, float, float>, int> edges;
  for (const MeshBatch& b : MeshBatches(shadow)) {
    for (const Triangle& t : StripTriangles(BatchPositions(shadow, b))) {
      ++triangles;
      const Vec3 c[3] = {t.a, t.b, t.c};
      for (int k = 0; k < 3; ++k) {
        const Vec3 p = c[k], q = c[(k + 1) % 3];
        // A triangle adds 1 to its edge p to q and takes 1 from q to p. The neighbour across that
        // edge runs it the other way and brings both back to 0. A missing neighbour leaves 1 and
        // -1; a neighbour wound the wrong way leaves 2 and -2. A strip's joining triangle with two
        // equal corners cancels itself.
        ++edges[{p.x, p.y, p.z, q.x, q.y, q.z}];
        --edges[{q.x, q.y, q.z, p.x, p.y, p.z}];
      }
    }
  }
  // Without this count an empty shadow entry would pass, as the loop below would have no edges to
  // look at.
  EXPECT_GT(triangles, 12);  // the two casters: the block and the post
  for (const auto& [edge, balance] : edges) EXPECT_EQ(balance, 0) << "an edge runs one way only";

  const Extent collision = Entry(archive, 2);
  DataFault why = {};
  // This must stop the test on failure: the reads below follow the mesh's own offsets and counts
  // without checking bounds.
  ASSERT_TRUE(CheckCollisionMesh(collision, &why)) << why.text;
  // The floor's 32 triangles are merged into few polygons; each polygon convex, on its plane.
  int polygons = 0;
  const uint8_t* b = collision.data;
  const uint32_t columns = LoadU32(b + 8), rows = LoadU32(b + 12);
  // A polygon may be listed by several grid cells; keeping its offset in a set counts and checks
  // it once.
  std::set<uint32_t> seen;
  for (uint32_t c = 0; c < columns * rows; ++c) {
    // Cells start at byte 32 and take 8 bytes each: the offset of a list of polygon offsets, then
    // its 16-bit length at byte 4. Cell 3 is thus at 32 + 24 = 56. All offsets count from the
    // start of the entry.
    const uint8_t* cell = b + 32 + 8 * c;
    for (uint16_t k = 0; k < LoadU16(cell + 4); ++k)
      seen.insert(LoadU32(b + LoadU32(cell) + 4 * k));
  }
  for (uint32_t at : seen) {
    ++polygons;
    const Vec3 n{LoadF32(b + at), LoadF32(b + at + 4), LoadF32(b + at + 8)};
    const float d = LoadF32(b + at + 12);
    // Corners start at byte 16 of the polygon, 16 bytes apart, with 12 bytes of coordinates each.
    // The count at byte 30 lies in the four bytes after the first corner's coordinates, which
    // corner() does not read.
    const uint16_t count = LoadU16(b + at + 30);
    for (uint16_t v = 0; v < count; ++v) {
      // Indices wrap round the polygon: with 4 corners and v = 3, corner(v + 2) is (5 + 4) % 4 =
      // 1, so the turns at the closing edges are tested too.
      auto corner = [&](int i) {
        const uint8_t* p = b + at + 16 + 16 * ((i + count) % count);
        return Vec3{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
      };
      const Vec3 p = corner(v), q = corner(v + 1), r = corner(v + 2);
      EXPECT_NEAR(n.x * p.x + n.y * p.y + n.z * p.z + d, 0, 1e-4) << "a corner off its plane";
      const double ex = q.x - p.x, ey = q.y - p.y, ez = q.z - p.z;
      const double fx = r.x - q.x, fy = r.y - q.y, fz = r.z - q.z;
      // The cross product of two successive edges, measured along the normal. With n = (0,1,0), an
      // edge (0,0,1) followed by (1,0,0) gives 1, a proper turn. A corner on a straight side gives
      // 0, which the small negative limit admits; a reflex corner or reversed winding gives a
      // negative value.
      const double turn =
          n.x * (ey * fz - ez * fy) + n.y * (ez * fx - ex * fz) + n.z * (ex * fy - ey * fx);
      EXPECT_GT(turn, -1e-6) << "a polygon is not convex";
    }
  }
  // Floor 32 triangles + block 12 + fence 12 (the post is drawn only): far fewer polygons.
  EXPECT_LE(polygons, 1 + 6 + 6 + 4);
  // The upper bound of 17 alone would accept a mesh that had lost polygons. This one asks for 12,
  // one fewer than the 13 flat faces of the floor and two boxes.
  EXPECT_GE(polygons, 1 + 6 + 5);
}

TEST_F(FieldCompilerTest, RefusesWhatTheGameCouldNotPlayWithOneLine) {
  const struct {
    const char* fixture;
    const char* line;
  } cases[] = {
      {"open_caster.glb", "node Lid_shadow primitive 0: shadow caster is not closed"},
      {"flipped_caster.glb", "node Crate_shadow primitive 0: shadow caster is not consistently"},
      {"no_floor.glb", "no upward-facing collision geometry under the launcher"},
      {"sliver.glb", "node Shard primitive 0: triangle 0 is degenerate"},
      {"tiling.glb", "node Floor primitive 0: texture checker tiles"},
      {"too_large.glb", "node Floor primitive 0: the point (-300.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string said;
    // All cases share this path, so a file written by one would also fail the later ones.
    const fs::path out = dir_ / "out.bin";
    EXPECT_EQ(
        RunBuilder("field \"" + Fixture(c.fixture).string() + "\" -o \"" + out.string() + "\"",
                   dir_, &said),
        1);
    // The expected text is only a part of the line, so entries in the table may stop before the
    // details.
    EXPECT_NE(said.find(c.line), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(FieldCompilerTest, MendsDuplicatesAndEmptyTrianglesAndSaysSoOnce) {
  std::string said;
  const fs::path out = dir_ / "mended.bin";
  ASSERT_EQ(
      RunBuilder("field \"" + Fixture("mends.glb").string() + "\" -o \"" + out.string() + "\"",
                 dir_, &said),
      0)
      << said;
  // The newline in the searched text pins the end of the line, and the count of 2 below shows that
  // nothing else was said, such as a line for each vertex.
  EXPECT_NE(said.find("mended: welded 2 duplicate vertices\n"), std::string::npos) << said;
  EXPECT_NE(said.find("mended: dropped 1 triangles of no area\n"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  std::string failure;
  EXPECT_TRUE(PassesStartUpCheck(ReadAll(out), &failure)) << failure;
}

TEST_F(FieldCompilerTest, ADamagedFileFailsCleanly) {
  const Bytes good = ReadAll(Fixture("good.glb"));
  // Guarantees enough attempts for the count of refusals below: 1001 bytes already give 11 cuts
  // and 77 * 3 = 231 changed copies.
  ASSERT_GT(good.size(), 1000u);
  int refused = 0;
  // Being accepted is no failure here, since a changed byte may still leave a readable scene. Only
  // FieldRefusal is caught; an exception of another type escapes and fails the test.
  auto attempt = [&](const Bytes& bytes) {
    try {
      ReadGltfSceneFromMemory(bytes.data(), bytes.size());
    } catch (const FieldRefusal& e) {
      ++refused;
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  };
  // Cut short everywhere, and single bytes changed across the JSON and the binary chunk.
  for (size_t cut = 0; cut < good.size(); cut += 97)
    attempt(Bytes(good.begin(), good.begin() + cut));
  for (size_t at = 0; at < good.size(); at += 13) {
    // The lowest bit, the highest bit and all bits. None of the masks is zero, so the byte really
    // changes: '{' (0x7B) becomes 'z' (0x7A) with the first and leaves ASCII with the second.
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes damaged = good;
      damaged[at] ^= flip;
      attempt(damaged);
    }
  }
  EXPECT_GT(refused, 50);
  // Faults the modelling program does not export: a point that is not a number, lines for
  // triangles, a missing accessor (a .gltf whose buffer is a data URI: nine floats, the
  // seventh NaN).
  const std::string buffer =
      "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64,"
      "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAADAfwAAAAAAAIA/\"}]";
  // The part shared by the crafted scenes, left open after a comma for the meshes and the buffer.
  // Three VEC3 of 4-byte floats make 36 bytes, matching the view and the buffer, so only the
  // primitive or the point's value is at fault.
  const std::string head =
      "{\"asset\":{\"version\":\"2.0\"},\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":"
      "\"Bad\",\"mesh\":0}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,"
      "\"count\":3,\"type\":\"VEC3\"}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],";
  const struct {
    const char* primitive;
    const char* line;
  } crafted[] = {
      {"{\"attributes\":{\"POSITION\":0}}", "node Bad primitive 0: vertex 2 is not finite"},
      {"{\"attributes\":{\"POSITION\":0},\"mode\":1}",
       "node Bad primitive 0: mode 1 is not a list of triangles"},
      {"{\"attributes\":{\"POSITION\":3}}",
       "node Bad primitive 0: POSITION names accessor 3, which does not exist"},
  };
  for (const auto& c : crafted) {
    const std::string text =
        head + "\"meshes\":[{\"primitives\":[" + c.primitive + "]}]," + buffer + "}";
    try {
      ReadGltfSceneFromMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      ADD_FAILURE() << "accepted " << c.primitive;
    } catch (const FieldRefusal& e) {
      // The whole message is compared here, not a part of it as with the builder's output.
      EXPECT_EQ(std::string(e.what()), c.line);
    }
  }
  std::string said;
  EXPECT_EQ(RunBuilder("field \"" + (dir_ / "missing.glb").string() + "\" -o \"" +
                           (dir_ / "o.bin").string() + "\"",
                       dir_, &said),
            1);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(FieldRoles, NameSuffixesAndExtras) {
  // The shadow column is the node's own setting: -1 leaves the choice to the name, while 0 and 1
  // override it. So Wall_shadow with 0 casts nothing, and Post with 1 casts without the suffix. A
  // numeric ending such as .001 does not hide the suffix before it.
  const struct {
    const char* name;
    const char* role;
    int shadow;
    bool draw, collide, casts;
  } cases[] = {
      {"Floor", "", -1, true, true, false},
      {"Rim_draw", "", -1, true, false, false},
      {"Fence_collide.001", "", -1, false, true, false},
      {"Block_shadow", "", -1, true, true, true},
      {"Glass_draw_shadow", "", -1, true, false, true},
      {"Post", "draw", 1, true, false, true},
      {"Wall_shadow", "collide", 0, false, true, false},
      {"_shadow", "", -1, true, true, false},  // a name that is only a suffix is a name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NodeRole role;
    std::string error;
    ASSERT_TRUE(ParseNodeRole(c.name, c.role, c.shadow, &role, &error)) << error;
    EXPECT_EQ(role.draw, c.draw);
    EXPECT_EQ(role.collide, c.collide);
    EXPECT_EQ(role.shadow, c.casts);
  }
  NodeRole role;
  std::string error;
  // An unknown role is refused rather than treated as the default, and the error must quote the
  // offending word.
  EXPECT_FALSE(ParseNodeRole("Floor", "walk", -1, &role, &error));
  EXPECT_NE(error.find("\"walk\""), std::string::npos);
}

}  // namespace
