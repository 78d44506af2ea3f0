// Rotation quaternions: from an axis and angle, the dot product, and spherical interpolation
// along the shorter arc.
#include "math/quaternion.h"

#include <cmath>

#include "math/trig.h"

// Uses the half angle, with w as its cosine. The result has unit length only for a unit axis: pi
// about (0, 0, 1) gives about (0, 0, 1, 0).
Quat* QuatRotationAxis(Quat* out, const Vec3* axis, float angle) {
  const float h = static_cast<float>(static_cast<double>(angle) * 0.5);
  const double s = MathSin(static_cast<double>(h));
  const Quat r = {static_cast<float>(axis->x * s), static_cast<float>(axis->y * s),
                  static_cast<float>(axis->z * s),
                  static_cast<float>(MathCos(static_cast<double>(h)))};
  *out = r;
  return out;
}

float QuatDot(const Quat* a, const Quat* b) {
  return static_cast<float>(static_cast<double>(a->y) * b->y + static_cast<double>(a->z) * b->z +
                            static_cast<double>(a->w) * b->w + static_cast<double>(a->x) * b->x);
}

Quat* QuatSlerp(Quat* out, const Quat* q0, const Quat* q1, float t) {
  float s0 = static_cast<float>(1.0 - t);
  float s1 = t;
  float c = QuatDot(q0, q1);
  // q and -q are the same rotation, so a negative dot product is turned round by negating q1's
  // weight, which selects the shorter arc.
  const float sign = c < 0.0f ? -1.0f : 1.0f;
  c = sign * c;
  // For nearly equal inputs sin_theta approaches zero, so the linear weights 1 - t and t are kept
  // instead of dividing by it.
  if (1.0 - c > static_cast<double>(UnitEpsilon)) {
    const double cd = c;
    const float theta = static_cast<float>(MathAtan2(std::sqrt(1.0 - cd * cd), cd));
    const double sin_theta = MathSin(static_cast<double>(theta));
    // s0 still holds 1 - t here. With theta = pi/2 and t = 0.5 both weights become about 0.707.
    s0 = static_cast<float>(MathSin(static_cast<double>(s0) * theta) / sin_theta);
    s1 = static_cast<float>(MathSin(static_cast<double>(t) * theta) / sin_theta);
  }
  const double a = s0;
  const double b = static_cast<double>(sign) * s1;
  const Quat r = {
      static_cast<float>(a * q0->x + b * q1->x), static_cast<float>(a * q0->y + b * q1->y),
      static_cast<float>(a * q0->z + b * q1->z), static_cast<float>(a * q0->w + b * q1->w)};
  *out = r;
  return out;
}
