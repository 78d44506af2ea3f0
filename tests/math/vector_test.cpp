// Vec3 operations: the two normalise thresholds, cross product, and the transforms.
#include "math/vector.h"

#include <gtest/gtest.h>

namespace {

struct NormalizeCase {
  Vec3 in;
  Vec3 expected;
};

TEST(Vec3Normalize, Thresholds) {
  const NormalizeCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},                  // zero stays zero
      {{1e-6f, 0, 0}, {0, 0, 0}},              // too short: becomes zero
      {{1.000001f, 0, 0}, {1.000001f, 0, 0}},  // near unit: left as is
      {{2, 0, 0}, {1, 0, 0}},
      {{0, -3, 4}, {0, -0.6f, 0.8f}},
  };
  for (const NormalizeCase& c : cases) {
    Vec3 out = {9, 9, 9};
    EXPECT_EQ(Vec3Normalize(&out, &c.in), &out);
    EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_FLOAT_EQ(out.y, c.expected.y);
    EXPECT_FLOAT_EQ(out.z, c.expected.z);
    // In place gives the same bits.
    Vec3 v = c.in;
    Vec3Normalize(&v, &v);
    EXPECT_EQ(v.x, out.x);
    EXPECT_EQ(v.y, out.y);
    EXPECT_EQ(v.z, out.z);
  }
}

TEST(Vec3Normalize, NearUnitIsExactlyTheInput) {
  // Within UnitEpsilon of 1 the input is not rescaled, so its bits survive.
  const Vec3 v = {0.6f, 0.8f, 0.000001f};
  Vec3 out;
  Vec3Normalize(&out, &v);
  EXPECT_EQ(out.x, v.x);
  EXPECT_EQ(out.y, v.y);
  EXPECT_EQ(out.z, v.z);
}

TEST(Vec3Cross, InPlaceWithEitherInput) {
  Vec3 a = {1, 2, 3};
  const Vec3 b = {-4, 5, 0.5f};
  Vec3 expected;
  Vec3Cross(&expected, &a, &b);
  EXPECT_FLOAT_EQ(expected.x, 2 * 0.5f - 5 * 3);
  EXPECT_FLOAT_EQ(expected.y, -4 * 3 - 1 * 0.5f);
  EXPECT_FLOAT_EQ(expected.z, 1 * 5 - (-4) * 2);
  Vec3Cross(&a, &a, &b);
  EXPECT_EQ(a.x, expected.x);
  EXPECT_EQ(a.y, expected.y);
  EXPECT_EQ(a.z, expected.z);
  Vec3 c = b;
  const Vec3 a0 = {1, 2, 3};
  Vec3Cross(&c, &a0, &c);
  EXPECT_EQ(c.x, expected.x);
  EXPECT_EQ(c.y, expected.y);
  EXPECT_EQ(c.z, expected.z);
}

TEST(Vec3Transform, AllFourComponentsAndTranslation) {
  Mat4 m = Mat4Identity;
  m.m[0][3] = 0.5f;  // w picks up x / 2
  m.m[3][0] = 10;
  m.m[3][1] = 20;
  m.m[3][2] = 30;
  const Vec3 v = {2, 3, 4};
  Vec4 out;
  Vec3Transform(&out, &v, &m);
  EXPECT_EQ(out.x, 12);
  EXPECT_EQ(out.y, 23);
  EXPECT_EQ(out.z, 34);
  EXPECT_EQ(out.w, 2);

  Vec3 n = v;
  Vec3TransformNormal(&n, &n, &m);  // translation and last column ignored
  EXPECT_EQ(n.x, 2);
  EXPECT_EQ(n.y, 3);
  EXPECT_EQ(n.z, 4);
}

TEST(Vec3TransformCoord, DividesOnlyWhenWIsNotNearOne) {
  Mat4 m = Mat4Identity;
  m.m[3][0] = 1;
  struct Case {
    float w_from_x;  // m[0][3]
    float w_const;   // m[3][3]
    Vec3 expected;
  };
  const Case cases[] = {
      {0, 1, {4, 3, 3}},              // w = 1: no division
      {0, 1.000005f, {4, 3, 3}},      // within UnitEpsilon: no division
      {0, 2, {2, 1.5f, 1.5f}},        // w = 2
      {0.5f, 0.5f, {2, 1.5f, 1.5f}},  // w = 3 * 0.5 + 0.5
  };
  for (const Case& c : cases) {
    m.m[0][3] = c.w_from_x;
    m.m[3][3] = c.w_const;
    Vec3 v = {3, 3, 3};
    Vec3TransformCoord(&v, &v, &m);
    EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.w_const;
    EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.w_const;
    EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.w_const;
  }
}

TEST(Vec3Helpers, RoundEachComponentToFloat) {
  // 1 + 2^-30 is not a float: the sum rounds back to 1.
  const Vec3 one = {1, 1, 1};
  const Vec3 tiny = {0x1p-30f, 0, 0};
  EXPECT_EQ(Vec3Add(one, tiny).x, 1.0f);
  EXPECT_EQ(Vec3Sub(one, tiny).x, 1.0f);
  // The dot product is kept in double.
  EXPECT_EQ(Vec3Dot(one, Vec3{1, 0x1p-30f, 0}), 1.0 + 0x1p-30);
  EXPECT_EQ(Vec3LengthSq(Vec3{3, 4, 12}), 169.0);
  const Vec3 s = Vec3Scale(Vec3{1, 2, 3}, 1.0 / 3.0);
  EXPECT_EQ(s.x, static_cast<float>(1.0 / 3.0));
  EXPECT_EQ(s.z, 1.0f);
}

}  // namespace
