// Vec3 operations: normalise, cross product, the three transforms by a matrix and the small
// helpers. Sums and products are formed in double and rounded to float where stored: in the
// named quantities (s, w) and the outputs; a value used inside one formula stays in double.
#include "math/vector.h"

#include <cmath>

Vec3* Vec3Normalize(Vec3* out, const Vec3* v) {
  const double x = v->x, y = v->y, z = v->z;
  // Rounded to float before use: both threshold tests and the square root work on this value, so
  // keeping it in double could move a length across a threshold or change the last bit.
  const float s = static_cast<float>((y * y + z * z) + x * x);
  const double d = static_cast<double>(s) - 1.0;
  if (d >= -static_cast<double>(UnitEpsilon) && d <= static_cast<double>(UnitEpsilon)) {
    if (out != v) *out = *v;
    return out;
  }
  // (3, 0, 4) gives s = 25, inv = 0.2 and (0.6, 0, 0.8). A NaN s fails this test and the one
  // above, so it ends as the zero vector.
  if (s > MinLengthSq) {
    const double inv = 1.0 / std::sqrt(static_cast<double>(s));
    out->x = static_cast<float>(x * inv);
    out->y = static_cast<float>(y * inv);
    out->z = static_cast<float>(z * inv);
  } else {
    *out = Vec3{0.0f, 0.0f, 0.0f};
  }
  return out;
}

Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b) {
  // Copying both inputs to locals first lets out be a or b, and makes the products below double.
  const double ax = a->x, ay = a->y, az = a->z;
  const double bx = b->x, by = b->y, bz = b->z;
  const Vec3 r = {static_cast<float>(ay * bz - by * az), static_cast<float>(bx * az - ax * bz),
                  static_cast<float>(ax * by - bx * ay)};
  *out = r;
  return out;
}

Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Mat4* m) {
  const double x = v->x, y = v->y, z = v->z;
  float r[4];
  for (int c = 0; c < 4; ++c) {
    // Column c dotted with (x, y, z, 1): row 3 is added unscaled because a point's w is 1.
    r[c] = static_cast<float>(x * m->m[0][c] + y * m->m[1][c] + z * m->m[2][c] + m->m[3][c]);
  }
  *out = Vec4{r[0], r[1], r[2], r[3]};
  return out;
}

Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m) {
  Vec4 h;
  Vec3Transform(&h, v, m);
  Vec3 r = {h.x, h.y, h.z};
  const double d = static_cast<double>(h.w) - 1.0;
  // An affine matrix gives w = 1 and skips the division. With w = 2, (4, 6, 8) becomes (2, 3, 4).
  if (d < -static_cast<double>(UnitEpsilon) || d > static_cast<double>(UnitEpsilon)) {
    const double inv = 1.0 / static_cast<double>(h.w);
    r.x = static_cast<float>(static_cast<double>(r.x) * inv);
    r.y = static_cast<float>(static_cast<double>(r.y) * inv);
    r.z = static_cast<float>(static_cast<double>(r.z) * inv);
  }
  *out = r;
  return out;
}

Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Mat4* m) {
  const double x = v->x, y = v->y, z = v->z;
  float r[3];
  for (int c = 0; c < 3; ++c) {
    // Any scale in the matrix stays in the result, which is not normalised again.
    r[c] = static_cast<float>(x * m->m[0][c] + y * m->m[1][c] + z * m->m[2][c]);
  }
  *out = Vec3{r[0], r[1], r[2]};
  return out;
}

double Vec3Dot(const Vec3& a, const Vec3& b) {
  // The cast on the first factor makes each product double; without it the float product would be
  // rounded before the sum.
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
         static_cast<double>(a.z) * b.z;
}

Vec3 Vec3Add(const Vec3& a, const Vec3& b) {
  return {static_cast<float>(static_cast<double>(a.x) + b.x),
          static_cast<float>(static_cast<double>(a.y) + b.y),
          static_cast<float>(static_cast<double>(a.z) + b.z)};
}

Vec3 Vec3Sub(const Vec3& a, const Vec3& b) {
  return {static_cast<float>(static_cast<double>(a.x) - b.x),
          static_cast<float>(static_cast<double>(a.y) - b.y),
          static_cast<float>(static_cast<double>(a.z) - b.z)};
}

Vec3 Vec3Scale(const Vec3& a, double s) {
  return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s)};
}

double Vec3LengthSq(const Vec3& a) { return Vec3Dot(a, a); }
