// The geometry value types shared by every subsystem, and the two thresholds.
// Matrices are row-major with row vectors: v' = v x M, rows 0 to 2 are the images of the
// x, y and z axes and row 3 is the translation. y points up.
#pragma once

/// A point or direction.
struct Vec3 {
  float x, y, z;
};

/// The result of transforming a point with its w.
struct Vec4 {
  float x, y, z, w;
};

/// A rotation quaternion; w is the scalar part.
struct Quat {
  float x, y, z, w;
};

/// A 4 x 4 matrix; element [r][c] is m[r][c].
struct Mat4 {
  float m[4][4];
};

/// Below this distance from 1 a squared length counts as unit (the float 0x3727C5AC).
inline constexpr float UnitEpsilon = 9.99999975e-06f;

/// Squared lengths at or below this are too short to normalise (the float 0x2EDBE6FE).
inline constexpr float MinLengthSq = 9.99999944e-11f;

/// The identity matrix.
inline constexpr Mat4 Mat4Identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
