// The swept sphere against a swept sphere inside one tick, with its bounding-box prefilter.
#pragma once
#include "math/types.h"
#include "physics/contact.h"

/// True when the boxes around the paths p0-p1 (grown by radius1) and q0-q1 (grown by radius2)
/// overlap on every axis; boxes that only touch are apart.
bool HitChkSweptBoxes(const Vec3& p0, const Vec3& p1, float radius1, const Vec3& q0, const Vec3& q1,
                      float radius2);

/// The first contact within the tick of sphere A (from startA at time timeA to endA at time 1)
/// and sphere B (likewise), or their overlap at the later start time. Times are fractions of
/// the tick. On true writes centre, otherCentre, point, normal (from B towards A), time and
/// resolveTime of out.
bool HitChkSphereSphere(const Vec3& startA, const Vec3& endA, float radiusA, float timeA,
                        const Vec3& startB, const Vec3& endB, float radiusB, float timeB,
                        Contact* out);
