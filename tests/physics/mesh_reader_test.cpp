// The collision-mesh reader refuses a block that a query would read outside of, naming what
// is wrong, and leaves no field behind.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cmath>
#include <cstring>
#include <functional>

#include "physics/mesh_fixture.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"

namespace {

/// A copy of bytes in memory that can only be read (false when the system gives none).
bool ReadOnlyCopy(const std::vector<uint8_t>& bytes, void** page) {
#ifdef _WIN32
  *page = VirtualAlloc(nullptr, bytes.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!*page) return false;
  std::memcpy(*page, bytes.data(), bytes.size());
  // VirtualProtect fails without somewhere to store the old protection, even though it is not used
  // here.
  DWORD was = 0;
  return VirtualProtect(*page, bytes.size(), PAGE_READONLY, &was) != 0;
#else
  *page = mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not as null.
  if (*page == MAP_FAILED) return false;
  std::memcpy(*page, bytes.data(), bytes.size());
  // Write access is dropped only after the bytes are copied in.
  return mprotect(*page, bytes.size(), PROT_READ) == 0;
#endif
}

// Releases a page from ReadOnlyCopy. VirtualFree with MEM_RELEASE demands a size of 0, while
// munmap needs the real length.
void FreeCopy(void* page, size_t size) {
#ifdef _WIN32
  (void)size;
  VirtualFree(page, 0, MEM_RELEASE);
#else
  munmap(page, size);
#endif
}

constexpr CullPlane NoPlane = {{0, 0, 0}, 0.0f};

// Stores v low byte first, one byte at a time, so the offset needs no alignment: 0x7fffffff
// becomes ff ff ff 7f. The four bytes at the offset must already exist in b.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF32(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, at, v);
}

/// Two cells, two polygons (the second a triangle, last in the block).
MeshFixture GoodMesh() {
  // Cell 0 covers x -2..0 and lists polygon 0; cell 1 covers x 0..2 and lists both. The damage
  // cases rely on this layout, for example on cell 1 having two list entries.
  return MakeMesh(CollisionGrid{2, 1, -2.0f, -2.0f, 2.0f, 4.0f},
                  {HorizontalQuad(-2, -2, 0, 2, 0),
                   CollisionPolygonFromVertices({{0, 0, -2}, {0, 0, 2}, {2, 0, 2}})},
                  {{0}, {0, 1}});
}

TEST(MeshReader, AcceptsAWholeMesh) {
  HeadlessReset();
  ClearFailure();
  MeshFixture mesh = GoodMesh();
  EXPECT_TRUE(SetCollisionMesh(mesh.Block()));
  EXPECT_STREQ(LastFailure(), "");
  Contact c = {};
  // The point (1, 1) in x and z lies inside the triangle, while the rectangle ends at x = 0,
  // farther away than the radius 0.5. Only polygon 1 can be hit, although the cell lists both.
  EXPECT_TRUE(HitChkSphereMesh({1, 2, 1}, {1, 0, 1}, 0.5f, &c, nullptr, NoPlane));
  EXPECT_EQ(c.polygon, mesh.Polygon(1));
  ClearCollisionMesh();
}

TEST(MeshReader, RefusesDamagedMeshes) {
  using Damage = std::function<void(MeshFixture&)>;
  struct Case {
    const char* name;
    Damage damage;
    const char* note;  // a part of the failure note
  };
  // The offsets patched below follow the block's layout: the header holds the cell table offset at
  // 0, columns and rows at 8 and 12, the origin from 16 and the cell size at 24 and 28. A cell
  // entry takes 8 bytes, list offset then count, and a polygon record keeps its vertex count at
  // byte 30.
  const Case cases[] = {
      {"short header", [](MeshFixture& m) { m.image.bytes.resize(31); }, "header"},
      {"no columns", [](MeshFixture& m) { PutU32(m.image.bytes, 8, 0); }, "grid"},
      {"no rows", [](MeshFixture& m) { PutU32(m.image.bytes, 12, 0); }, "grid"},
      {"huge grid",
       [](MeshFixture& m) {
         // Both counts are positive, so the grid check passes, but the table's size in bytes,
         // about 2^62 entries of 8 bytes, does not even fit in 64 bits.
         PutU32(m.image.bytes, 8, 0x7fffffff);
         PutU32(m.image.bytes, 12, 0x7fffffff);
       },
       "cell table"},
      {"zero cell width", [](MeshFixture& m) { PutF32(m.image.bytes, 24, 0.0f); }, "cell size"},
      {"negative cell depth", [](MeshFixture& m) { PutF32(m.image.bytes, 28, -1.0f); },
       "cell size"},
      {"NaN cell width", [](MeshFixture& m) { PutF32(m.image.bytes, 24, NAN); }, "cell size"},
      {"infinite cell depth", [](MeshFixture& m) { PutF32(m.image.bytes, 28, INFINITY); },
       "cell size"},
      {"NaN origin", [](MeshFixture& m) { PutF32(m.image.bytes, 16, NAN); }, "origin"},
      {"cell table past the end",
       [](MeshFixture& m) {
         // The offset itself is inside the block, but only one 8-byte entry fits behind it and the
         // grid has two cells.
         PutU32(m.image.bytes, 0, static_cast<uint32_t>(m.image.bytes.size() - 8));
       },
       "cell table at offset"},
      {"cell table offset wraps", [](MeshFixture& m) { PutU32(m.image.bytes, 0, 0xfffffff8u); },
       "cell table at offset"},
      {"list past the end",
       [](MeshFixture& m) {
         // This is cell 1's entry. Four bytes remain at the new offset, room for one polygon
         // offset where the cell needs two.
         PutU32(m.image.bytes, m.image.cellTableOffset + 8,
                static_cast<uint32_t>(m.image.bytes.size() - 4));
       },
       "polygon list at offset"},
      {"list count past the end",
       [](MeshFixture& m) { m.image.bytes[m.image.cellTableOffset + 4] = 0xff; }, "polygon list"},
      {"polygon offset past the end",
       [](MeshFixture& m) { PutU32(m.image.bytes, m.image.listOffsets[1] + 4, 0x7ffffff0u); },
       "polygon at offset 2147483632 runs past the end of the block"},
      {"polygon header cut",
       [](MeshFixture& m) {
         // Sixteen bytes remain, so the record ends before its vertex count at byte 30 can be
         // read.
         PutU32(m.image.bytes, m.image.listOffsets[1] + 4,
                static_cast<uint32_t>(m.image.bytes.size() - 16));
       },
       "polygon at offset"},
      {"two vertices", [](MeshFixture& m) { m.image.bytes[m.image.polygonOffsets[0] + 30] = 2; },
       "has 2 vertices"},
      {"no vertices", [](MeshFixture& m) { m.image.bytes[m.image.polygonOffsets[1] + 30] = 0; },
       "has 0 vertices"},
      {"vertices past the end",
       [](MeshFixture& m) { m.image.bytes[m.image.polygonOffsets[1] + 30] = 4; },
       "runs past the end"},
      {"last vertex cut", [](MeshFixture& m) { m.image.bytes.resize(m.image.bytes.size() - 5); },
       "polygon at offset"},
      {"cell table over the header", [](MeshFixture& m) { PutU32(m.image.bytes, 0, 8); },
       "the cell table at offset 8 overlaps the header"},
      {"list inside the cell table",
       [](MeshFixture& m) {
         // Cell 0's list now starts on the table itself: within the block, yet its entries would
         // be read from cell records.
         PutU32(m.image.bytes, m.image.cellTableOffset, m.image.cellTableOffset);
       },
       "overlaps the header or the cell table"},
      {"normal of no length",
       [](MeshFixture& m) {
         // The normal is the first three floats of the record.
         for (int i = 0; i < 3; ++i) PutF32(m.image.bytes, m.image.polygonOffsets[0] + 4 * i, 0);
       },
       "has a normal that is not of unit length"},
      {"vertex not a number",
       [](MeshFixture& m) { PutF32(m.image.bytes, m.image.polygonOffsets[1] + 36, NAN); },
       "a number that is not finite"},
  };
  for (const Case& k : cases) {
    HeadlessReset();
    ClearFailure();
    MeshFixture good = GoodMesh();
    // A good field is loaded first, so that the query at the end of the loop shows the refused
    // mesh also removed the earlier one. Without it that query would find nothing anyway.
    ASSERT_TRUE(SetCollisionMesh(good.Block()));
    MeshFixture mesh = GoodMesh();
    k.damage(mesh);
    EXPECT_FALSE(SetCollisionMesh(mesh.Block())) << k.name;
    EXPECT_NE(std::strstr(LastFailure(), "collision mesh: "), nullptr) << k.name;
    EXPECT_NE(std::strstr(LastFailure(), k.note), nullptr) << k.name << ": " << LastFailure();
    Contact c = {};
    EXPECT_FALSE(HitChkSphereMesh({1, 2, 1}, {1, 0, 1}, 0.5f, &c, nullptr, NoPlane)) << k.name;
  }
  // Drops the note of the last case, which would also match the text looked for below.
  ClearFailure();
  EXPECT_FALSE(SetCollisionMesh(Extent{nullptr, 0}));
  EXPECT_NE(std::strstr(LastFailure(), "collision mesh"), nullptr);
}

TEST(MeshReader, QueriesOnlyReadTheBlock) {
  // A query writes nothing into the block: a mark written there could land on bytes another
  // record reads. In read-only memory the queries run as before.
  HeadlessReset();
  MeshFixture mesh = GoodMesh();
  const size_t size = mesh.image.bytes.size();
  void* page = nullptr;
  ASSERT_TRUE(ReadOnlyCopy(mesh.image.bytes, &page));
  ASSERT_TRUE(SetCollisionMesh(Extent{static_cast<uint8_t*>(page), static_cast<int32_t>(size)}));
  Contact c = {};
  // The second pass repeats the query on the same field, so anything remembered from the first
  // must not hide the polygon.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(HitChkSphereMesh({1, 2, 1}, {1, 0, 1}, 0.5f, &c, nullptr, NoPlane));
    // The contact points into the page, not into the fixture's own bytes: the block is used in
    // place and must outlive the field.
    EXPECT_EQ(c.polygon, static_cast<uint8_t*>(page) + mesh.image.polygonOffsets[1]);
  }
  // The field is cleared before its memory is released, since it refers to the page directly.
  ClearCollisionMesh();
  FreeCopy(page, size);
}

TEST(MeshReader, TheUnreadBytesBehindTheLastVertexMayBeMissing) {
  HeadlessReset();
  MeshFixture mesh = GoodMesh();
  // Four bytes may go, but the case above that cuts five loses a byte of the last z and is
  // refused.
  mesh.image.bytes.resize(mesh.image.bytes.size() - 4);  // the block ends at the last z
  EXPECT_TRUE(SetCollisionMesh(mesh.Block()));
  ClearCollisionMesh();
}

TEST(MeshReader, AnEmptyCellNeedsNoList) {
  HeadlessReset();
  MeshFixture mesh = GoodMesh();
  // This offset would be refused for a cell with entries; the count of 0, spread over two bytes,
  // is what makes it acceptable.
  PutU32(mesh.image.bytes, mesh.image.cellTableOffset, 0xffffffffu);  // cell 0's offset
  mesh.image.bytes[mesh.image.cellTableOffset + 4] = 0;               // with no entries
  mesh.image.bytes[mesh.image.cellTableOffset + 5] = 0;
  EXPECT_TRUE(SetCollisionMesh(mesh.Block()));
  Contact c = {};
  // The sphere spans x -1.5..-0.5, inside cell 0. Polygon 0 lies right below it but is now listed
  // only in cell 1, so nothing is found.
  EXPECT_FALSE(HitChkSphereMesh({-1, 2, 0}, {-1, 0, 0}, 0.5f, &c, nullptr, NoPlane));
  ClearCollisionMesh();
}

}  // namespace
