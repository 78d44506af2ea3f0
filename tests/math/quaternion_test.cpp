// Rotation quaternions: from axis and angle, and slerp's endpoints, shorter arc and both
// branches.
#include "math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

void ExpectQuatNear(const Quat& got, const Quat& want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
  EXPECT_NEAR(got.w, want.w, tol);
}

Quat About(Vec3 axis, float angle) {
  Quat q;
  QuatRotationAxis(&q, &axis, angle);
  return q;
}

TEST(QuatRotationAxis, HalfAngle) {
  const Quat q = About({0, 0, 1}, static_cast<float>(std::numbers::pi / 2));
  ExpectQuatNear(q,
                 {0, 0, static_cast<float>(std::numbers::sqrt2 / 2),
                  static_cast<float>(std::numbers::sqrt2 / 2)},
                 1e-7f);
  EXPECT_NEAR(QuatDot(&q, &q), 1, 1e-6);
}

TEST(QuatSlerp, Endpoints) {
  const Quat a = About({1, 0, 0}, 0.4f);
  const Quat b = About({0, 1, 0}, 1.2f);
  const Quat nb = {-b.x, -b.y, -b.z, -b.w};
  const Quat near_a = About({1, 0, 0}, 0.4001f);  // nearly equal: the linear branch
  struct Case {
    Quat q0, q1;
    float t;
    Quat want;
  };
  const Case cases[] = {
      {a, b, 0, a},      {a, b, 1, b},
      {a, nb, 0, a},     {a, nb, 1, b},  // the dot product is negative: sign x q1
      {a, near_a, 0, a}, {a, near_a, 1, near_a},
  };
  for (const Case& c : cases) {
    Quat out;
    EXPECT_EQ(QuatSlerp(&out, &c.q0, &c.q1, c.t), &out);
    ExpectQuatNear(out, c.want, 1e-6f);
  }
}

TEST(QuatSlerp, OppositeSignsOfOneRotationGiveItBack) {
  // q and -q are the same rotation: the shorter arc is no arc at all, never the zero quaternion.
  const Quat q = About({0.6f, 0, 0.8f}, 1.0f);
  const Quat nq = {-q.x, -q.y, -q.z, -q.w};
  Quat out;
  QuatSlerp(&out, &q, &nq, 0.5f);
  ExpectQuatNear(out, q, 1e-6f);
}

TEST(QuatSlerp, MidpointTurnsHalfway) {
  const Vec3 axis = {0, 1, 0};
  const Quat a = About(axis, 0.2f), b = About(axis, 1.4f);
  Quat out = a;  // out may alias q0
  QuatSlerp(&out, &out, &b, 0.25f);
  ExpectQuatNear(out, About(axis, 0.5f), 1e-6f);
  Quat out2 = b;  // or q1
  QuatSlerp(&out2, &a, &out2, 0.25f);
  EXPECT_EQ(out2.y, out.y);
  EXPECT_EQ(out2.w, out.w);
}

}  // namespace
