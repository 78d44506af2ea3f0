// The swept sphere against one polygon: face, start overlap, edge and vertex grazes, segments
// without direction, and the cull plane.
#include <cmath>

#include "physics/mesh_fixture.h"
#include "platform/headless/headless.h"

namespace {

constexpr CullPlane NoPlane = {{0, 0, 0}, 0.0f};

/// The floor square -1..1 at y = 0, facing up.
class SpherePolygon : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    mesh_ = SinglePolygon(HorizontalQuad(-1, -1, 1, 1, 0));
  }
  bool Hit(Vec3 s, Vec3 e, Contact* c, CullPlane cull = NoPlane) {
    const float segment[6] = {s.x, s.y, s.z, e.x, e.y, e.z};
    return ZubHitChkSphere1Poly(mesh_.Polygon(0), segment, 0.5f, c, cull);
  }
  MeshFixture mesh_;
};

void ExpectVec(Vec3 v, Vec3 want, float tolerance = 0.0f) {
  EXPECT_NEAR(v.x, want.x, tolerance);
  EXPECT_NEAR(v.y, want.y, tolerance);
  EXPECT_NEAR(v.z, want.z, tolerance);
}

TEST_F(SpherePolygon, FaceContactWhereTheSphereReachesThePlane) {
  Contact c = {};
  ASSERT_TRUE(Hit({0.25f, 2, 0}, {0.25f, 0, 0}, &c));
  EXPECT_EQ(c.time, 0.75f);
  ExpectVec(c.centre, {0.25f, 0.5f, 0});
  ExpectVec(c.point, {0.25f, 0, 0});
  ExpectVec(c.normal, {0, 1, 0});

  // From below the normal faces the sphere.
  ASSERT_TRUE(Hit({0, -2, 0}, {0, 2, 0}, &c));
  EXPECT_EQ(c.time, 0.375f);
  ExpectVec(c.normal, {0, -1, 0});
  ExpectVec(c.centre, {0, -0.5f, 0});
}

TEST_F(SpherePolygon, StartOverlappingGivesMinusTheDepthAndMovesTheCentreOut) {
  Contact c = {};
  ASSERT_TRUE(Hit({0, 0.125f, 0}, {0.5f, 0.25f, 0}, &c));
  EXPECT_EQ(c.time, -0.375f);
  ExpectVec(c.centre, {0, 0.5f, 0});
  ExpectVec(c.point, {0, 0, 0});
  ExpectVec(c.normal, {0, 1, 0});

  ASSERT_TRUE(Hit({0, -0.125f, 0}, {0, -0.125f, 0}, &c));  // no motion: still the face
  EXPECT_EQ(c.time, -0.375f);
  ExpectVec(c.centre, {0, -0.5f, 0});
  ExpectVec(c.normal, {0, -1, 0});
  EXPECT_EQ(HeadlessDebugOutput(), "");
}

TEST_F(SpherePolygon, MissesWhenTheSphereStaysOnOneSide) {
  Contact c = {};
  c.time = 9.0f;
  EXPECT_FALSE(Hit({-3, 0.5f, 0}, {3, 0.5f, 0}, &c));  // parallel at exactly r
  EXPECT_FALSE(Hit({-3, -0.5f, 0}, {3, -0.5f, 0}, &c));
  EXPECT_FALSE(Hit({0, 3, 0}, {0, 0.75f, 0}, &c));     // stops short
  EXPECT_FALSE(Hit({1.6f, 2, 0}, {1.6f, -2, 0}, &c));  // passes beside the edge
  EXPECT_EQ(c.time, 9.0f);                             // out untouched
}

TEST_F(SpherePolygon, EdgeGrazeUsesThePointOnTheEdge) {
  Contact c = {};
  ASSERT_TRUE(Hit({1.3f, 2, 0}, {1.3f, -2, 0}, &c));
  // The surface reaches the edge x = 1 when the centre is 0.4 above it: (0.3, 0.4) is 0.5 long.
  EXPECT_NEAR(c.time, 0.4f, 1e-6);
  ExpectVec(c.point, {1, 0, 0}, 1e-6f);
  ExpectVec(c.centre, {1.3f, 0.4f, 0}, 1e-6f);
  ExpectVec(c.normal, {0.6f, 0.8f, 0}, 1e-6f);
}

TEST_F(SpherePolygon, BeyondAnEdgesEndTheVertexIsUsed) {
  Contact c = {};
  ASSERT_TRUE(Hit({1.3f, 2, 1.2f}, {1.3f, -2, 1.2f}, &c));
  const double height = std::sqrt(0.25 - 0.09 - 0.04);
  ExpectVec(c.point, {1, 0, 1});  // exactly the corner
  EXPECT_NEAR(c.time, (2 - height) / 4, 1e-6);
  ExpectVec(c.centre, {1.3f, static_cast<float>(height), 1.2f}, 1e-6f);
  const float len = 0.5f;
  ExpectVec(c.normal, {0.3f / len, static_cast<float>(height) / len, 0.2f / len}, 1e-5f);
}

TEST_F(SpherePolygon, EdgeOverlappedAtTheStartGivesANegativeTime) {
  Contact c = {};
  ASSERT_TRUE(Hit({1.3f, 0.25f, 0}, {1.3f, 1.25f, 0}, &c));  // moving away, 0.39 from the edge
  EXPECT_NEAR(c.time, std::sqrt(0.09 + 0.0625) - 0.5, 1e-6);
  ExpectVec(c.centre, {1.3f, 0.25f, 0});
  ExpectVec(c.point, {1, 0, 0}, 1e-6f);
}

TEST_F(SpherePolygon, ZeroLengthSegmentTestsOnlyTheFaceAndNotesEachEdge) {
  Contact c = {};
  EXPECT_FALSE(Hit({1.3f, 0.2f, 0}, {1.3f, 0.2f, 0}, &c));  // overlaps the edge, yet no contact
  std::string four;
  for (int i = 0; i < 4; ++i) four += "ZubHitChkSphere1Poly::";
  EXPECT_EQ(HeadlessDebugOutput(), four);
}

TEST_F(SpherePolygon, CullPlaneSkipsPolygonsWhollyBehindIt) {
  struct Case {
    CullPlane plane;
    bool hit;
  } cases[] = {
      {{{0, 1, 0}, 0.0f}, true},   // dist 0: no plane
      {{{0, -1, 0}, 0.0f}, true},  // dist 0 whatever the normal
      {{{0, 1, 0}, -0.5f}, true},  // the floor lies in front
      {{{0, 1, 0}, 0.5f}, false},  // every vertex behind
      {{{1, 0, 0}, 1.0f}, false},  // vertices on the plane are not in front
      {{{1, 0, 0}, 0.99f}, true},
  };
  for (const Case& k : cases) {
    Contact c = {};
    EXPECT_EQ(Hit({0, 2, 0}, {0, 0, 0}, &c, k.plane), k.hit)
        << k.plane.normal.x << " " << k.plane.normal.y << " " << k.plane.dist;
  }
}

}  // namespace
