// Operations on Mat4: product, inverse, rotations, the matrix of a quaternion, look-at.
// Every operation writes through out and returns it.
#pragma once
#include "math/types.h"

/// out = a x b (apply a, then b). out may be a, b or both.
Mat4* MatrixMultiply(Mat4* out, const Mat4* a, const Mat4* b);

/// out = the inverse of m; determinant (when given) receives det(m), also when it is 0.
/// Returns none and leaves out untouched when det or 1/det (rounded to float) is not finite.
/// out may be m.
Mat4* MatrixInverse(Mat4* out, float* determinant, const Mat4* m);

/// Rotation by angle radians about x: rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1).
Mat4* MatrixRotationX(Mat4* out, float angle);

/// Rotation by angle radians about y: rows (c,0,-s,0), (0,1,0,0), (s,0,c,0), (0,0,0,1).
Mat4* MatrixRotationY(Mat4* out, float angle);

/// The rotation matrix of a unit quaternion.
Mat4* MatrixFromQuat(Mat4* out, const Quat* q);

/// The view matrix with z from at back to eye, x = up x z, y = z x x.
Mat4* MatrixLookAt(Mat4* out, const Vec3* eye, const Vec3* at, const Vec3* up);
