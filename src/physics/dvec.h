// Vector expressions of the physics in double: a formula is evaluated in double and rounded to
// float only where its result is stored (Vec3 variables and fields), through Round.
#pragma once
#include <cmath>

#include "math/types.h"

/// A vector expression being formed in double.
struct DVec3 {
  double x, y, z;
};

/// The exact double value of a stored vector.
inline DVec3 Wide(const Vec3& v) { return DVec3{v.x, v.y, v.z}; }

/// Rounds an expression to a stored vector.
inline Vec3 Round(const DVec3& v) {
  return Vec3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

inline DVec3 operator+(const DVec3& a, const DVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DVec3 operator-(const DVec3& a, const DVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DVec3 operator-(const DVec3& a) { return {-a.x, -a.y, -a.z}; }
inline DVec3 operator*(const DVec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline DVec3 operator/(const DVec3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }

/// a . b, summed x, y, z.
inline double Dot(const DVec3& a, const DVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// |a|^2.
inline double LengthSq(const DVec3& a) { return Dot(a, a); }

/// a x b, with the component formulas of Vec3Cross.
inline DVec3 Cross(const DVec3& a, const DVec3& b) {
  return {a.y * b.z - b.y * a.z, b.x * a.z - a.x * b.z, a.x * b.y - b.x * a.y};
}
