// Mat4 operations: product under every aliasing, inverse (rigid and singular), rotations,
// the matrix of a quaternion and look-at.
#include "math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "math/quaternion.h"
#include "math/vector.h"

namespace {

// A matrix with no symmetry, so that a transposed or misaligned product shows.
Mat4 Sample(float base) {
  Mat4 m;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] = base + static_cast<float>(r * 4 + c * c) * 0.25f;
  }
  return m;
}

// The product written the plain way into a separate matrix.
Mat4 Reference(const Mat4& a, const Mat4& b) {
  Mat4 out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += static_cast<double>(a.m[i][k]) * b.m[k][j];
      out.m[i][j] = static_cast<float>(s);
    }
  }
  return out;
}

void ExpectSame(const Mat4& got, const Mat4& want) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(got.m[r][c], want.m[r][c]) << "[" << r << "][" << c << "]";
  }
}

void ExpectNear(const Mat4& got, const Mat4& want, float tol) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got.m[r][c], want.m[r][c], tol) << "[" << r << "][" << c << "]";
    }
  }
}

TEST(MatrixMultiply, EveryAliasingGivesTheTrueProduct) {
  const Mat4 a = Sample(1), b = Sample(-2);
  const Mat4 ab = Reference(a, b);

  Mat4 out;
  EXPECT_EQ(MatrixMultiply(&out, &a, &b), &out);
  ExpectSame(out, ab);

  Mat4 x = a;  // out is a
  MatrixMultiply(&x, &x, &b);
  ExpectSame(x, ab);

  Mat4 y = b;  // out is b
  MatrixMultiply(&y, &a, &y);
  ExpectSame(y, ab);

  Mat4 m = a;  // out, a and b all the same: squares in place
  MatrixMultiply(&m, &m, &m);
  ExpectSame(m, Reference(a, a));
}

TEST(MatrixMultiply, AppliesAFirstThenB) {
  Mat4 translate = Mat4Identity;
  translate.m[3][0] = 1;
  Mat4 rotate;
  MatrixRotationY(&rotate, static_cast<float>(std::numbers::pi / 2));
  Mat4 both;
  MatrixMultiply(&both, &translate, &rotate);
  const Vec3 origin = {0, 0, 0};
  Vec3 p;
  Vec3TransformCoord(&p, &origin, &both);
  // Moved to (1, 0, 0), then turned about y onto -z.
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.z, -1, 1e-6);
}

TEST(MatrixInverse, RigidTransform) {
  Quat q;
  const Vec3 axis = {0.48f, 0.6f, 0.64f};  // unit length
  QuatRotationAxis(&q, &axis, 0.9f);
  Mat4 m;
  MatrixFromQuat(&m, &q);
  m.m[3][0] = 3;
  m.m[3][1] = -2;
  m.m[3][2] = 7;

  Mat4 want = Mat4Identity;  // transpose rotation, translation -t x R^T
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) want.m[r][c] = m.m[c][r];
  }
  for (int c = 0; c < 3; ++c) {
    want.m[3][c] = -(m.m[3][0] * m.m[c][0] + m.m[3][1] * m.m[c][1] + m.m[3][2] * m.m[c][2]);
  }

  Mat4 out;
  float det = 0;
  EXPECT_EQ(MatrixInverse(&out, &det, &m), &out);
  EXPECT_NEAR(det, 1, 1e-5);
  ExpectNear(out, want, 1e-5f);

  Mat4 in_place = m;  // out may be m
  EXPECT_EQ(MatrixInverse(&in_place, nullptr, &in_place), &in_place);
  ExpectSame(in_place, out);

  Mat4 product;
  MatrixMultiply(&product, &m, &out);
  ExpectNear(product, Mat4Identity, 1e-5f);
}

TEST(MatrixInverse, GeneralMatrixTimesItsInverseIsIdentity) {
  const Mat4 m = {{{2, 1, 0, 3}, {0, -1, 4, 1}, {5, 0, 1, -2}, {1, 2, 3, 4}}};
  Mat4 inv;
  float det = 0;
  ASSERT_NE(MatrixInverse(&inv, &det, &m), nullptr);
  EXPECT_EQ(det, -144);
  Mat4 product;
  MatrixMultiply(&product, &inv, &m);
  ExpectNear(product, Mat4Identity, 1e-5f);
}

TEST(MatrixInverse, NoInverseLeavesOutUntouched) {
  const float inf = INFINITY;
  Mat4 zero_row = Sample(1);
  zero_row.m[2][0] = zero_row.m[2][1] = zero_row.m[2][2] = zero_row.m[2][3] = 0;
  Mat4 tiny = Mat4Identity;  // det 1e-40: 1 / det overflows a float
  tiny.m[0][0] = tiny.m[1][1] = 1e-20f;
  tiny.m[2][2] = 1e-20f;
  tiny.m[3][3] = 1e20f;
  Mat4 nan_input = Mat4Identity;
  nan_input.m[1][2] = NAN;
  Mat4 inf_input = Mat4Identity;
  inf_input.m[0][0] = inf;
  struct Case {
    const char* name;
    Mat4 m;
    bool det_zero;
  };
  const Case cases[] = {{"zero row", zero_row, true},
                        {"tiny", tiny, false},
                        {"nan", nan_input, false},
                        {"inf", inf_input, false}};
  for (const Case& c : cases) {
    Mat4 out = Sample(42);
    float det = 99;
    EXPECT_EQ(MatrixInverse(&out, &det, &c.m), nullptr) << c.name;
    ExpectSame(out, Sample(42));
    if (c.det_zero) {
      EXPECT_EQ(det, 0) << c.name;  // written even though there is no inverse
    } else {
      EXPECT_NE(det, 99) << c.name;
    }
    EXPECT_EQ(MatrixInverse(&out, nullptr, &c.m), nullptr) << c.name;
  }
}

TEST(MatrixRotation, AxesAndDirection) {
  const float a = 0.3f;
  Mat4 rx, ry;
  MatrixRotationX(&rx, a);
  MatrixRotationY(&ry, a);
  const Vec3 y_axis = {0, 1, 0}, z_axis = {0, 0, 1};
  Vec3 p;
  Vec3TransformNormal(&p, &y_axis, &rx);  // y turns towards +z about x
  EXPECT_FLOAT_EQ(p.y, std::cos(a));
  EXPECT_FLOAT_EQ(p.z, std::sin(a));
  Vec3TransformNormal(&p, &z_axis, &ry);  // z turns towards +x about y
  EXPECT_FLOAT_EQ(p.x, std::sin(a));
  EXPECT_FLOAT_EQ(p.z, std::cos(a));
}

TEST(MatrixFromQuat, MatchesAxisRotations) {
  const float a = 0.7f;
  const Vec3 x_axis = {1, 0, 0}, y_axis = {0, 1, 0};
  Quat q;
  Mat4 from_q, direct;
  QuatRotationAxis(&q, &x_axis, a);
  MatrixFromQuat(&from_q, &q);
  MatrixRotationX(&direct, a);
  ExpectNear(from_q, direct, 1e-6f);
  QuatRotationAxis(&q, &y_axis, a);
  MatrixFromQuat(&from_q, &q);
  MatrixRotationY(&direct, a);
  ExpectNear(from_q, direct, 1e-6f);
}

TEST(MatrixLookAt, ViewAxesAndTranslation) {
  const Vec3 eye = {0, 0, 5}, at = {0, 0, 0}, up = {0, 1, 0};
  Mat4 view;
  MatrixLookAt(&view, &eye, &at, &up);
  Mat4 want = Mat4Identity;
  want.m[3][2] = -5;  // z points from the target back to the eye
  ExpectSame(view, want);

  // The eye goes to the origin and the target along -z.
  const Vec3 eye2 = {3, 4, -2}, at2 = {-1, 0.5f, 6};
  MatrixLookAt(&view, &eye2, &at2, &up);
  Vec3 p;
  Vec3TransformCoord(&p, &eye2, &view);
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  Vec3TransformCoord(&p, &at2, &view);
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_NEAR(p.z, -std::sqrt(Vec3LengthSq(Vec3Sub(eye2, at2))), 1e-5);
}

TEST(MatrixLookAt, UpAlongTheViewAxisGivesZeroX) {
  const Vec3 eye = {0, 5, 0}, at = {0, 0, 0}, up = {0, 1, 0};
  Mat4 view;
  MatrixLookAt(&view, &eye, &at, &up);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(view.m[r][0], 0) << r;  // x
    EXPECT_EQ(view.m[r][1], 0) << r;  // y = z x 0
  }
  EXPECT_EQ(view.m[1][2], 1);  // z
  float det = 1;
  Mat4 inv;
  EXPECT_EQ(MatrixInverse(&inv, &det, &view), nullptr);
  EXPECT_EQ(det, 0);
}

}  // namespace
