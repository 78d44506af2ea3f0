// Operations on Vec3: normalise, cross product, transforms by a matrix, and the small
// arithmetic helpers the physics uses. Every operation writes through out and returns it;
// out may be the same object as an input.
//
// Precision: products and sums are formed in double and rounded to float where a result is
// stored (an output component, or a float the caller keeps).
#pragma once
#include "math/types.h"

/// out = v scaled to unit length. A squared length within UnitEpsilon of 1 leaves v as it is;
/// one at or below MinLengthSq gives (0, 0, 0).
Vec3* Vec3Normalize(Vec3* out, const Vec3* v);

/// out = a x b.
Vec3* Vec3Cross(Vec3* out, const Vec3* a, const Vec3* b);

/// out = (v, 1) x m, all four components.
Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Mat4* m);

/// out = (v, 1) x m divided by w, unless w lies within UnitEpsilon of 1.
Vec3* Vec3TransformCoord(Vec3* out, const Vec3* v, const Mat4* m);

/// out = v x the upper 3 x 3 of m (translation ignored).
Vec3* Vec3TransformNormal(Vec3* out, const Vec3* v, const Mat4* m);

/// a . b, in double (callers round when they store it).
double Vec3Dot(const Vec3& a, const Vec3& b);

/// a + b, a - b and a * s, each component rounded to float.
Vec3 Vec3Add(const Vec3& a, const Vec3& b);
Vec3 Vec3Sub(const Vec3& a, const Vec3& b);
Vec3 Vec3Scale(const Vec3& a, double s);

/// |a|^2, in double.
double Vec3LengthSq(const Vec3& a);
