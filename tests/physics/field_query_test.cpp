// The field query: which cells are walked, each polygon tested once, ties by cell order, the
// excluded polygon, and the grid's edges.
#include <cmath>
#include <limits>

#include "physics/mesh_fixture.h"
#include "platform/headless/headless.h"
#include "platform/platform_debug.h"

namespace {

constexpr CullPlane NoPlane = {{0, 0, 0}, 0.0f};
/// 2 x 2 cells of 2 x 2 units over -2..2.
constexpr CollisionGrid Grid2 = {2, 2, -2.0f, -2.0f, 2.0f, 2.0f};

class FieldQuery : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { ClearCollisionMesh(); }
};

TEST_F(FieldQuery, APolygonInFourCellsIsTestedOnce) {
  // A small square beside the path, listed in all four cells; a query without direction whose
  // foot point misses it writes one line per edge each time it is tested.
  MeshFixture mesh = MakeMesh(Grid2, {HorizontalQuad(1, 1, 1.5f, 1.5f, 0)}, {{0}, {0}, {0}, {0}});
  mesh.Use();
  Contact c = {};
  EXPECT_FALSE(HitChkSphereMesh({0, 0.2f, 0}, {0, 0.2f, 0}, 0.5f, &c, nullptr, NoPlane));
  std::string four;
  for (int i = 0; i < 4; ++i) four += "ZubHitChkSphere1Poly::";
  EXPECT_EQ(HeadlessDebugOutput(), four);

  // And again on the next query: the marks are cleared first.
  HeadlessClearDebugOutput();
  EXPECT_FALSE(HitChkSphereMesh({0, 0.2f, 0}, {0, 0.2f, 0}, 0.5f, &c, nullptr, NoPlane));
  EXPECT_EQ(HeadlessDebugOutput(), four);
}

TEST_F(FieldQuery, ALongRunOfDiagnosticsKeepsABoundedLog) {
  // Many contacts over a long run: the kept lines stop at a fixed size and the rest are counted.
  const std::string line(99, 'x');
  const size_t fit = HeadlessDebugCapacity / (line.size() + 1);
  for (size_t i = 0; i < fit + 500; ++i) PlatformDebugOutput((line + "\n").c_str());
  EXPECT_EQ(HeadlessDebugOutput().size(), fit * (line.size() + 1));
  EXPECT_EQ(HeadlessDroppedDebugOutput(), 500);
  HeadlessClearDebugOutput();
  PlatformDebugOutput("again\n");
  EXPECT_EQ(HeadlessDebugOutput(), "again\n");
  EXPECT_EQ(HeadlessDroppedDebugOutput(), 0);
}

TEST_F(FieldQuery, EqualTimesGoToTheFirstPolygonInCellOrder) {
  // Four copies of one floor, in cells (1, 0) and (0, 1) in list order B, A and D, C.
  const CollisionPolygonData floor = HorizontalQuad(-2, -2, 2, 2, 0);
  MeshFixture mesh = MakeMesh(Grid2, {floor, floor, floor, floor}, {{}, {1, 0}, {3, 2}, {}});
  mesh.Use();
  Contact c = {};
  ASSERT_TRUE(HitChkSphereMesh({0, 2, 0}, {0, 0, 0}, 0.5f, &c, nullptr, NoPlane));
  EXPECT_EQ(c.polygon, mesh.Polygon(1));  // row 0 before row 1, then list order
  EXPECT_EQ(c.time, 0.75f);
  ASSERT_TRUE(HitChkSphereMesh({0, 2, 0}, {0, 0, 0}, 0.5f, &c, mesh.Polygon(1), NoPlane));
  EXPECT_EQ(c.polygon, mesh.Polygon(0));

  // An earlier contact wins whatever its place.
  MeshFixture two =
      MakeMesh(Grid2, {floor, HorizontalQuad(-2, -2, 2, 2, 0.5f)}, {{0}, {}, {}, {1}});
  two.Use();
  ASSERT_TRUE(HitChkSphereMesh({0, 2, 0}, {0, 0, 0}, 0.5f, &c, nullptr, NoPlane));
  EXPECT_EQ(c.polygon, two.Polygon(1));
  EXPECT_EQ(c.time, 0.5f);
}

TEST_F(FieldQuery, TheExcludedPolygonIsNeverReported) {
  MeshFixture mesh = MakeMesh(Grid2, {HorizontalQuad(-2, -2, 2, 2, 0)});
  mesh.Use();
  Contact c = {};
  c.time = 7.0f;
  EXPECT_FALSE(HitChkSphereMesh({0, 2, 0}, {0, 0, 0}, 0.5f, &c, mesh.Polygon(0), NoPlane));
  EXPECT_EQ(c.time, 7.0f);
  ASSERT_TRUE(HitChkSphereMesh({0, 2, 0}, {0, 0, 0}, 0.5f, &c, nullptr, NoPlane));
  EXPECT_EQ(c.polygon, mesh.Polygon(0));
}

TEST_F(FieldQuery, TheCellRangeIsClampedToTheGrid) {
  // One floor per cell, each listed only in its own cell.
  MeshFixture mesh = MakeMesh(Grid2,
                              {HorizontalQuad(-2, -2, 0, 0, 0), HorizontalQuad(0, -2, 2, 0, 0),
                               HorizontalQuad(-2, 0, 0, 2, 0), HorizontalQuad(0, 0, 2, 2, 0)},
                              {{0}, {1}, {2}, {3}});
  mesh.Use();
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec3 start, end;
    int polygon;  // -1: no contact
  } cases[] = {
      {{-2.2f, 2, -1}, {-2.2f, -2, -1}, 0},  // beside the grid's low x edge: the edge cell
      {{2.2f, 2, 1}, {2.2f, -2, 1}, 3},      // beside its high corner
      {{1, 2, 2.3f}, {1, -2, 2.3f}, 3},
      {{-50, 2, 0}, {-50, -2, 0}, -1},  // wholly outside
      {{50, 2, 50}, {50, -2, 50}, -1},
      {{1e30f, 2, 1e30f}, {1e30f, -2, 1e30f}, -1},
      {{-1e30f, 2, -1e30f}, {-1e30f, -2, -1e30f}, -1},
      {{inf, 2, 0}, {inf, -2, 0}, -1},
      {{nan, 2, nan}, {0, -2, 0}, -1},
  };
  for (const Case& k : cases) {
    Contact c = {};
    const bool hit = HitChkSphereMesh(k.start, k.end, 0.5f, &c, nullptr, NoPlane);
    EXPECT_EQ(hit, k.polygon >= 0) << k.start.x << " " << k.start.z;
    if (hit && k.polygon >= 0) {
      EXPECT_EQ(c.polygon, mesh.Polygon(k.polygon));
    }
  }
}

TEST_F(FieldQuery, NoFieldFindsNothing) {
  Contact c = {};
  EXPECT_FALSE(HitChkSphereMesh({0, 2, 0}, {0, -2, 0}, 0.5f, &c, nullptr, NoPlane));
}

}  // namespace
