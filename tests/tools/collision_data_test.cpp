// The field's collision mesh: the game accepts it, every polygon is convex, planar and has a
// unit normal, each is listed in every cell it overlaps, it is exactly the drawn field, and a
// ball dropped anywhere inside the walls lands on it.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "data_fixture.h"
#include "physics/collision_mesh.h"

namespace {

struct Polygon {
  uint32_t offset;
  Vec3 normal;
  float dist;
  std::vector<Vec3> vertices;
};

struct Mesh {
  uint32_t columns = 0, rows = 0;
  float originX = 0, originZ = 0, sizeX = 0, sizeZ = 0;
  std::vector<std::set<uint32_t>> cells;  ///< polygon offsets listed in each cell
  std::vector<Polygon> polygons;          ///< every polygon listed anywhere
};

/// Reads the block (which SetCollisionMesh has accepted, so every offset is inside).
Mesh ReadMesh(Extent b) {
  Mesh m;
  const uint32_t table = LoadU32(b.data + MeshCellTableOffsetAt);
  m.columns = LoadU32(b.data + MeshColumnsAt);
  m.rows = LoadU32(b.data + MeshRowsAt);
  m.originX = LoadF32(b.data + MeshOriginXAt);
  m.originZ = LoadF32(b.data + MeshOriginZAt);
  m.sizeX = LoadF32(b.data + MeshCellSizeXAt);
  m.sizeZ = LoadF32(b.data + MeshCellSizeZAt);
  std::set<uint32_t> all;
  for (uint32_t c = 0; c < m.columns * m.rows; ++c) {
    const uint8_t* cell = b.data + table + 8 * c;
    const uint32_t list = LoadU32(cell);
    const uint16_t count = LoadU16(cell + 4);
    std::set<uint32_t> listed;
    for (uint16_t k = 0; k < count; ++k) listed.insert(LoadU32(b.data + list + 4 * k));
    all.insert(listed.begin(), listed.end());
    m.cells.push_back(std::move(listed));
  }
  for (uint32_t at : all) {
    Polygon p;
    p.offset = at;
    const uint8_t* r = b.data + at;
    p.normal = {LoadF32(r), LoadF32(r + 4), LoadF32(r + 8)};
    p.dist = LoadF32(r + PolygonDistAt);
    const uint16_t n = LoadU16(r + PolygonVertexCountAt);
    for (int i = 0; i < n; ++i) {
      const uint8_t* v = r + PolygonVertexAt(i);
      p.vertices.push_back({LoadF32(v), LoadF32(v + 4), LoadF32(v + 8)});
    }
    m.polygons.push_back(std::move(p));
  }
  return m;
}

double Dot(const Vec3& a, const Vec3& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
         static_cast<double>(a.z) * b.z;
}

class CollisionDataTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    block_ = Resource(ResCollisionMesh);
    ASSERT_TRUE(SetCollisionMesh(block_)) << LastFailure();
    mesh_ = ReadMesh(block_);
  }
  void TearDown() override {
    ClearCollisionMesh();
    DataTest::TearDown();
  }
  Extent block_{};
  Mesh mesh_;
};

TEST_F(CollisionDataTest, PolygonsAreConvexPlanarWithUnitNormals) {
  ASSERT_GT(mesh_.polygons.size(), 100u);
  for (const Polygon& p : mesh_.polygons) {
    ASSERT_GE(p.vertices.size(), 3u);
    EXPECT_NEAR(std::sqrt(Dot(p.normal, p.normal)), 1.0, 1e-6) << p.offset;
    for (const Vec3& v : p.vertices) EXPECT_NEAR(Dot(p.normal, v) + p.dist, 0.0, 1e-4) << p.offset;
    // Convex and wound one way: every corner turns the same way about the normal, and no
    // edge is degenerate.
    const size_t n = p.vertices.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec3& a = p.vertices[i];
      const Vec3& b = p.vertices[(i + 1) % n];
      const Vec3& c = p.vertices[(i + 2) % n];
      const Vec3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - b.x, c.y - b.y, c.z - b.z};
      const Vec3 turn{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                      e1.x * e2.y - e1.y * e2.x};
      EXPECT_GT(Dot(turn, p.normal), 1e-6) << "polygon at " << p.offset << " corner " << i;
    }
  }
}

TEST_F(CollisionDataTest, EveryPolygonIsListedInEveryCellItOverlaps) {
  for (const Polygon& p : mesh_.polygons) {
    double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
    for (const Vec3& v : p.vertices) {
      minX = std::min<double>(minX, v.x);
      maxX = std::max<double>(maxX, v.x);
      minZ = std::min<double>(minZ, v.z);
      maxZ = std::max<double>(maxZ, v.z);
    }
    // Inside the grid.
    EXPECT_GE(minX, mesh_.originX);
    EXPECT_GE(minZ, mesh_.originZ);
    EXPECT_LE(maxX, mesh_.originX + mesh_.columns * mesh_.sizeX);
    EXPECT_LE(maxZ, mesh_.originZ + mesh_.rows * mesh_.sizeZ);
    for (uint32_t z = 0; z < mesh_.rows; ++z) {
      for (uint32_t x = 0; x < mesh_.columns; ++x) {
        const double cx0 = mesh_.originX + x * mesh_.sizeX, cz0 = mesh_.originZ + z * mesh_.sizeZ;
        const bool overlaps =
            maxX >= cx0 && minX <= cx0 + mesh_.sizeX && maxZ >= cz0 && minZ <= cz0 + mesh_.sizeZ;
        if (overlaps) {
          EXPECT_TRUE(mesh_.cells[z * mesh_.columns + x].count(p.offset))
              << "polygon " << p.offset << " missing from cell " << x << ", " << z;
        }
      }
    }
  }
  // Cells about 1 to 2 units wide.
  EXPECT_GE(mesh_.sizeX, 1.0f);
  EXPECT_LE(mesh_.sizeX, 2.0f);
  EXPECT_EQ(mesh_.sizeX, mesh_.sizeZ);
}

/// True when q lies on polygon p: on its plane and inside its edges.
bool OnPolygon(const Polygon& p, const Vec3& q) {
  if (std::fabs(Dot(p.normal, q) + p.dist) > 1e-4) return false;
  const size_t n = p.vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec3& a = p.vertices[i];
    const Vec3& b = p.vertices[(i + 1) % n];
    const Vec3 e{b.x - a.x, b.y - a.y, b.z - a.z}, d{q.x - a.x, q.y - a.y, q.z - a.z};
    const Vec3 c{e.y * d.z - e.z * d.y, e.z * d.x - e.x * d.z, e.x * d.y - e.y * d.x};
    if (Dot(c, p.normal) < -1e-6) return false;
  }
  return true;
}

TEST_F(CollisionDataTest, CollisionPolygonsAreExactlyTheDrawnField) {
  Extent field = Resource(ResFieldMesh);
  std::set<std::tuple<float, float, float>> drawn;
  size_t triangles = 0, covered = 0;
  std::vector<Triangle> all;
  for (const MeshBatch& b : MeshBatches(field)) {
    std::vector<Vec3> strip = BatchPositions(field, b);
    for (const Vec3& v : strip) drawn.insert({v.x, v.y, v.z});
    for (const Triangle& t : StripTriangles(strip)) all.push_back(t);
  }
  // Every drawn triangle lies on a collision polygon...
  for (const Triangle& t : all) {
    ++triangles;
    const Vec3 c{(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3,
                 (t.a.z + t.b.z + t.c.z) / 3};
    for (const Polygon& p : mesh_.polygons) {
      if (OnPolygon(p, c)) {
        ++covered;
        break;
      }
    }
  }
  EXPECT_EQ(covered, triangles) << "drawn triangles with nothing to collide with";
  // ...and every polygon corner is a drawn vertex: nothing collides that is not drawn.
  for (const Polygon& p : mesh_.polygons) {
    for (const Vec3& v : p.vertices) EXPECT_TRUE(drawn.count({v.x, v.y, v.z})) << p.offset;
  }
}

TEST_F(CollisionDataTest, BallsDroppedInsideTheWallsLandOnTheFloorNearZero) {
  // A ball of radius 0.5 falling from high above at points over the whole arena: it always
  // lands (no holes) on something facing up, and away from the mound under the launcher the
  // floor lies around y = 0.
  int landed = 0, probes = 0;
  double lowest = 1e9, highest = -1e9;
  for (double x = -7.3; x <= 7.3; x += 0.37) {
    for (double z = -7.3; z <= 7.3; z += 0.41) {
      if (std::max(std::fabs(x), std::fabs(z)) > 7.3 || std::fabs(x) + std::fabs(z) > 10.2)
        continue;
      ++probes;
      const Vec3 start{static_cast<float>(x), 6.0f, static_cast<float>(z)};
      const Vec3 end{static_cast<float>(x), -3.0f, static_cast<float>(z)};
      Contact c{};
      if (!HitChkSphereMesh(start, end, 0.5f, &c, nullptr, CullPlane{{0, 0, 0}, 0})) continue;
      ++landed;
      EXPECT_GT(c.normal.y, 0.0f) << x << ", " << z;
      EXPECT_GE(c.time, 0.0f);
      if (std::hypot(x, z) > 1.7) lowest = std::min<double>(lowest, c.point.y);
      highest = std::max<double>(highest, c.point.y);
    }
  }
  EXPECT_GT(probes, 1000);
  EXPECT_EQ(landed, probes);
  EXPECT_GT(lowest, -0.35);  // the floor dips a little below zero, no deeper
  EXPECT_LT(highest, 2.1);   // nothing stands higher than the walls
}

TEST_F(CollisionDataTest, WallsHoldBallsRollingOutwards) {
  // Balls rolling outwards along the floor in every direction meet a wall (or an obstacle)
  // before they leave the arena.
  for (int k = 0; k < 64; ++k) {
    const double a = 2 * 3.14159265358979 * k / 64;
    const float dx = static_cast<float>(std::cos(a)), dz = static_cast<float>(std::sin(a));
    const Vec3 start{3 * dx, 0.9f, 3 * dz};
    const Vec3 end{11 * dx, 0.9f, 11 * dz};
    Contact c{};
    ASSERT_TRUE(HitChkSphereMesh(start, end, 0.5f, &c, nullptr, CullPlane{{0, 0, 0}, 0})) << k;
    EXPECT_LT(std::hypot(c.centre.x, c.centre.z), 8.0f) << k;
  }
}

}  // namespace
