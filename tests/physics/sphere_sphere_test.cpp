// Swept spheres within a tick: approach, touching, overlap, the end of the tick, late starts,
// and the box prefilter.
#include "physics/sphere_sphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the swept sphere test and its box prefilter with hand-worked paths along simple axes. A
// path runs from start, which the sphere leaves at time, to end, which it reaches at 1, the end of
// the tick. The helper turns two paths into one call and fills a contact, which the tests compare
// field by field. Most coordinates are exact in binary, so results can be compared with EXPECT_EQ.
struct Path {
  Vec3 start, end;
  float time;
};

// Both radii are fixed at 0.5, so the spheres touch when their centres are exactly 1 apart.
bool Hit(const Path& a, const Path& b, Contact* c) {
  return HitChkSphereSphere(a.start, a.end, 0.5f, a.time, b.start, b.end, 0.5f, b.time, c);
}

// Contact counts from the later of the two start times up to, but not including, 1. Touching
// spheres hit only if they are closing in; overlapping ones hit even with no relative motion, at a
// time half the overlap before that start: centres 0.5 apart overlap by 0.5, giving -0.25.
TEST(SphereSphere, ReportsOnlyContactsWithinTheRestOfTheTick) {
  struct Case {
    const char* name;
    Path a, b;
    bool hit;
    float time;  // when hit
  } cases[] = {
      {"touching, approaching",
       {{-0.5f, 0, 0}, {0, 0, 0}, 0},
       {{0.5f, 0, 0}, {0.5f, 0, 0}, 0},
       true,
       0},
      {"touching, separating",
       {{-0.5f, 0, 0}, {-1, 0, 0}, 0},
       {{0.5f, 0, 0}, {0.5f, 0, 0}, 0},
       false,
       0},
      {"touching, keeping distance",
       {{-0.5f, 0, 0}, {-0.5f, 1, 0}, 0},
       {{0.5f, 0, 0}, {0.5f, 1, 0}, 0},
       false,
       0},
      {"touching, sliding past",
       {{-0.5f, 0, 0}, {-0.5f, 1, 0}, 0},
       {{0.5f, 0, 0}, {0.5f, 0, 0}, 0},
       false,
       0},
      {"meeting mid-tick", {{-2, 0, 0}, {2, 0, 0}, 0}, {{1, 0, 0}, {1, 0, 0}, 0}, true, 0.5f},
      {"meeting exactly at the end",
       {{-1.5f, 0, 0}, {-0.5f, 0, 0}, 0},
       {{0.5f, 0, 0}, {0.5f, 0, 0}, 0},
       false,
       0},
      {"passing apart", {{-2, 0, 0}, {2, 0, 0}, 0}, {{0, 1, 0}, {0, 1, 0}, 0}, false, 0},
      {"resting together, apart",
       {{0, 0, 0}, {1, 0, 0}, 0},
       {{1.8f, 0, 0}, {2.8f, 0, 0}, 0},
       false,
       0},
      {"resting together, overlapping",
       {{0, 0, 0}, {1, 0, 0}, 0},
       {{0.5f, 0, 0}, {1.5f, 0, 0}, 0},
       true,
       -0.25f},
      {"both started at the end", {{-1, 0, 0}, {0, 0, 0}, 1}, {{0, 0, 0}, {0, 0, 0}, 1}, false, 0},
      {"one started at the end",
       {{0, 0, 0}, {0, 0, 0}, 1},
       {{0.25f, 0, 0}, {0.25f, 0, 0}, 0},
       false,
       0},
      // B has come halfway (to x = 1) by A's start time 0.5: they meet at 0.5 + 0.5 x 0.5.
      {"late start",
       {{-2, 0, 0}, {1.5f, 0, 0}, 0.5f},
       {{1.5f, 0, 0}, {0.5f, 0, 0}, 0},
       true,
       0.75f},
  };
  for (const Case& k : cases) {
    Contact c = {};
    // A value no case expects, so a miss that writes to the contact's time shows up.
    c.time = 42.0f;
    EXPECT_EQ(Hit(k.a, k.b, &c), k.hit) << k.name;
    EXPECT_EQ(c.time, k.hit ? k.time : 42.0f) << k.name;
  }
}

// A covers 4 units and touches B, at rest at x = 1, when its own centre reaches 0, halfway
// through.
TEST(SphereSphere, ContactMidTickGivesBothCentresAndTheMidpoint) {
  Contact c = {};
  ASSERT_TRUE(Hit({{-2, 0, 0}, {2, 0, 0}, 0}, {{1, 0, 0}, {1, 0, 0}, 0}, &c));
  EXPECT_EQ(c.resolveTime, 0.5f);
  EXPECT_EQ(c.centre.x, 0.0f);
  EXPECT_EQ(c.otherCentre.x, 1.0f);
  EXPECT_EQ(c.point.x, 0.5f);
  // The normal points from the second sphere towards the first.
  EXPECT_EQ(c.normal.x, -1.0f);
  EXPECT_EQ(c.normal.y, 0.0f);
}

// Overlap is resolved at the later start, here 0.25, by moving each centre out by half the
// overlap: from -0.25 and 0.25 to -0.5 and 0.5.
TEST(SphereSphere, OverlapMovingApartStillReportsAndEndsTouching) {
  Contact c = {};
  ASSERT_TRUE(Hit({{-0.25f, 0, 0}, {-1, 0, 0}, 0.25f}, {{0.25f, 0, 0}, {1, 0, 0}, 0.25f}, &c));
  EXPECT_EQ(c.resolveTime, 0.25f);
  EXPECT_EQ(c.time, 0.25f - 0.25f);  // T minus half the overlap of 0.5
  EXPECT_EQ(c.centre.x, -0.5f);
  EXPECT_EQ(c.otherCentre.x, 0.5f);
  EXPECT_EQ(c.point.x, 0.0f);
  EXPECT_EQ(c.normal.x, -1.0f);

  // A diagonal overlap: both centres end one radius sum apart.
  ASSERT_TRUE(Hit({{0.1f, 0.2f, 0.3f}, {0.1f, 0.9f, 0.3f}, 0},
                  {{0.4f, 0.1f, -0.2f}, {0.4f, -1, -0.2f}, 0}, &c));
  const double dx = c.centre.x - c.otherCentre.x, dy = c.centre.y - c.otherCentre.y,
               dz = c.centre.z - c.otherCentre.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0, 1e-6);
  // The centres start about 0.592 apart, so the time is about -0.204.
  EXPECT_LT(c.time, 0.0f);
}

TEST(SphereSphere, BoxesThatOnlyTouchAreApart) {
  struct Case {
    Vec3 p0, p1, q0, q1;
    bool overlap;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, false},  // faces touch on x
      {{0, 0, 0}, {0, 0, 0}, {0.99f, 0, 0}, {0.99f, 0, 0}, true},
      {{0, 0, 0}, {0, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 0}, false},  // faces touch on y
      {{0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 2}, true},
      {{0, 0, 0}, {3, 0, 0}, {2, 0, -5}, {2, 0, -1}, false},    // touch on z
      {{3, 0, 0}, {0, 0, 0}, {2, 0, -5}, {2, 0, -0.9f}, true},  // either end order
  };
  for (const Case& k : cases) {
    EXPECT_EQ(HitChkSweptBoxes(k.p0, k.p1, 0.5f, k.q0, k.q1, 0.5f), k.overlap)
        << k.q0.x << " " << k.q0.y << " " << k.q0.z;
  }
  // The sphere test uses it: spheres whose boxes only touch are not tested.
  Contact c = {};
  EXPECT_FALSE(
      HitChkSphereSphere({0, 0, 0}, {0, 0, 0}, 0.5f, 0, {1, 0, 0}, {1, 0, 0}, 0.5f, 0, &c));
}

}  // namespace
