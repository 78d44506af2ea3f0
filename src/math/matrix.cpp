// Mat4 operations: product with every aliasing case, inverse by cofactors, the two axis
// rotations, the matrix of a quaternion and the look-at view matrix.
#include "math/matrix.h"

#include <cmath>

#include "math/trig.h"
#include "math/vector.h"

namespace {

// One element of a x b: row i of a against column j of b, summed in double.
float ProductElement(const float (&arow)[4], const float (&bcol)[4]) {
  return static_cast<float>(
      static_cast<double>(arow[0]) * bcol[0] + static_cast<double>(arow[1]) * bcol[1] +
      static_cast<double>(arow[2]) * bcol[2] + static_cast<double>(arow[3]) * bcol[3]);
}

// Row-by-row product; out may be a but not b.
void MultiplyByRows(Mat4* out, const Mat4* a, const Mat4* b) {
  for (int i = 0; i < 4; ++i) {
    const float row[4] = {a->m[i][0], a->m[i][1], a->m[i][2], a->m[i][3]};
    for (int j = 0; j < 4; ++j) {
      const float col[4] = {b->m[0][j], b->m[1][j], b->m[2][j], b->m[3][j]};
      out->m[i][j] = ProductElement(row, col);
    }
  }
}

// Column-by-column product; out may be b but not a.
void MultiplyByColumns(Mat4* out, const Mat4* a, const Mat4* b) {
  for (int j = 0; j < 4; ++j) {
    const float col[4] = {b->m[0][j], b->m[1][j], b->m[2][j], b->m[3][j]};
    for (int i = 0; i < 4; ++i) {
      const float row[4] = {a->m[i][0], a->m[i][1], a->m[i][2], a->m[i][3]};
      out->m[i][j] = ProductElement(row, col);
    }
  }
}

// The 2 x 2 minor of rows r0, r1 on columns p, q, rounded to float.
float Minor2(const Mat4* m, int r0, int r1, int p, int q) {
  return static_cast<float>(static_cast<double>(m->m[r0][p]) * m->m[r1][q] -
                            static_cast<double>(m->m[r0][q]) * m->m[r1][p]);
}

bool IsFinite(float f) { return std::isfinite(f); }

}  // namespace

Mat4* MatrixMultiply(Mat4* out, const Mat4* a, const Mat4* b) {
  if (b != out) {
    MultiplyByRows(out, a, b);
  } else if (a != out) {
    MultiplyByColumns(out, a, b);
  } else {
    const Mat4 copy = *b;
    MultiplyByRows(out, a, &copy);
  }
  return out;
}

Mat4* MatrixInverse(Mat4* out, float* determinant, const Mat4* m) {
  // minor[r][p][q]: the 2 x 2 minors of the row pair r (0: rows 2 and 3, 1: rows 0 and 1).
  float minor[2][4][4] = {};
  for (int p = 0; p < 4; ++p) {
    for (int q = p + 1; q < 4; ++q) {
      minor[0][p][q] = Minor2(m, 2, 3, p, q);
      minor[1][p][q] = Minor2(m, 0, 1, p, q);
    }
  }
  // cof[i][j]: the cofactor of element [i][j]. The 3 x 3 minor without row i and column j is
  // expanded along its one row outside the pair of rows whose 2 x 2 minors it uses.
  float cof[4][4];
  for (int i = 0; i < 4; ++i) {
    const int pair = i < 2 ? 0 : 1;
    const int k = i == 0 ? 1 : i == 1 ? 0 : i == 2 ? 3 : 2;
    // Expanding along the first row of the minor (i = 0, 1) or its last (i = 2, 3) gives the
    // same signs +, -, +; the cofactor sign (-1)^(i+j) is applied after.
    for (int j = 0; j < 4; ++j) {
      int c[3];
      int n = 0;
      for (int col = 0; col < 4; ++col) {
        if (col != j) c[n++] = col;
      }
      const float(&s)[4][4] = minor[pair];
      const double det3 = static_cast<double>(m->m[k][c[0]]) * s[c[1]][c[2]] -
                          static_cast<double>(m->m[k][c[1]]) * s[c[0]][c[2]] +
                          static_cast<double>(m->m[k][c[2]]) * s[c[0]][c[1]];
      cof[i][j] = static_cast<float>(((i + j) & 1) ? -det3 : det3);
    }
  }
  const float d = static_cast<float>(
      static_cast<double>(m->m[0][0]) * cof[0][0] + static_cast<double>(m->m[1][0]) * cof[1][0] +
      static_cast<double>(m->m[2][0]) * cof[2][0] + static_cast<double>(m->m[3][0]) * cof[3][0]);
  if (determinant != nullptr) *determinant = d;
  const float r = static_cast<float>(1.0 / static_cast<double>(d));
  // A non-finite d gives r = 0 or NaN; either way there is no inverse to return.
  if (!IsFinite(r) || !IsFinite(d)) return nullptr;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      out->m[i][j] = static_cast<float>(static_cast<double>(cof[j][i]) * r);
    }
  }
  return out;
}

Mat4* MatrixRotationX(Mat4* out, float angle) {
  const float c = static_cast<float>(MathCos(static_cast<double>(angle)));
  const float s = static_cast<float>(MathSin(static_cast<double>(angle)));
  *out = Mat4{{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
  return out;
}

Mat4* MatrixRotationY(Mat4* out, float angle) {
  const float c = static_cast<float>(MathCos(static_cast<double>(angle)));
  const float s = static_cast<float>(MathSin(static_cast<double>(angle)));
  *out = Mat4{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
  return out;
}

Mat4* MatrixFromQuat(Mat4* out, const Quat* q) {
  const float x2 = q->x * 2.0f, y2 = q->y * 2.0f, z2 = q->z * 2.0f;
  const auto mul = [](float a, float b) { return static_cast<float>(static_cast<double>(a) * b); };
  const float xx = mul(q->x, x2), yy = mul(q->y, y2), zz = mul(q->z, z2);
  const float xy = mul(q->x, y2), xz = mul(q->x, z2), yz = mul(q->y, z2);
  const float wx = mul(q->w, x2), wy = mul(q->w, y2), wz = mul(q->w, z2);
  const auto f = [](double v) { return static_cast<float>(v); };
  const double one = 1.0;
  out->m[0][0] = f(one - yy - zz);
  out->m[0][1] = f(static_cast<double>(xy) + wz);
  out->m[0][2] = f(static_cast<double>(xz) - wy);
  out->m[0][3] = 0.0f;
  out->m[1][0] = f(static_cast<double>(xy) - wz);
  out->m[1][1] = f(one - xx - zz);
  out->m[1][2] = f(static_cast<double>(yz) + wx);
  out->m[1][3] = 0.0f;
  out->m[2][0] = f(static_cast<double>(xz) + wy);
  out->m[2][1] = f(static_cast<double>(yz) - wx);
  out->m[2][2] = f(one - xx - yy);
  out->m[2][3] = 0.0f;
  out->m[3][0] = 0.0f;
  out->m[3][1] = 0.0f;
  out->m[3][2] = 0.0f;
  out->m[3][3] = 1.0f;
  return out;
}

Mat4* MatrixLookAt(Mat4* out, const Vec3* eye, const Vec3* at, const Vec3* up) {
  Vec3 z = Vec3Sub(*eye, *at);
  Vec3Normalize(&z, &z);
  Vec3 x;
  Vec3Cross(&x, up, &z);
  Vec3Normalize(&x, &x);
  Vec3 y;
  Vec3Cross(&y, &z, &x);
  const Vec3 e = *eye;
  *out = Mat4{{{x.x, y.x, z.x, 0},
               {x.y, y.y, z.y, 0},
               {x.z, y.z, z.z, 0},
               {static_cast<float>(-Vec3Dot(x, e)), static_cast<float>(-Vec3Dot(y, e)),
                static_cast<float>(-Vec3Dot(z, e)), 1}}};
  return out;
}
