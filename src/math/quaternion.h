// Operations on rotation quaternions: from an axis and angle, dot product, slerp.
#pragma once
#include "math/types.h"

/// out = rotation by angle radians about axis (not normalised here). out may alias.
Quat* QuatRotationAxis(Quat* out, const Vec3* axis, float angle);

/// a . b.
float QuatDot(const Quat* a, const Quat* b);

/// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter arc; the result is
/// not renormalised. out may alias either input.
Quat* QuatSlerp(Quat* out, const Quat* q0, const Quat* q1, float t);
