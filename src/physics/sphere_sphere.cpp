// Swept spheres: both brought to the later start time, then the root of |R + V s| = rsum over
// the rest of the tick; an overlap pushes both apart to touching.
#include "physics/sphere_sphere.h"

#include <algorithm>
#include <cmath>

#include "math/vector.h"
#include "physics/dvec.h"

namespace {

/// The point dividing centre-otherCentre in the ratio of radiusB.
Vec3 ContactPoint(const Vec3& centre, const Vec3& otherCentre, float radiusB, float rsum) {
  return Round(Wide(centre) + (Wide(otherCentre) - Wide(centre)) * radiusB / rsum);
}

}  // namespace

// Each corner is summed in double and rounded to float once. The axes are tested in turn, and the
// first one with a gap settles the answer.
bool HitChkSweptBoxes(const Vec3& p0, const Vec3& p1, float radius1, const Vec3& q0, const Vec3& q1,
                      float radius2) {
  const float a0[3] = {p0.x, p0.y, p0.z}, a1[3] = {p1.x, p1.y, p1.z};
  const float b0[3] = {q0.x, q0.y, q0.z}, b1[3] = {q1.x, q1.y, q1.z};
  for (int i = 0; i < 3; ++i) {
    const float min1 = static_cast<float>(static_cast<double>(std::min(a0[i], a1[i])) - radius1);
    const float max1 = static_cast<float>(static_cast<double>(std::max(a0[i], a1[i])) + radius1);
    const float min2 = static_cast<float>(static_cast<double>(std::min(b0[i], b1[i])) - radius2);
    const float max2 = static_cast<float>(static_cast<double>(std::max(b0[i], b1[i])) + radius2);
    // Both comparisons are strict: paths spanning 0..1 and 3..4 with radius 1 give boxes -1..2 and
    // 2..5, and 2 < 2 fails. A NaN bound also fails them and counts as apart.
    if (!(min1 < max2 && min2 < max1)) return false;
  }
  return true;
}

bool HitChkSphereSphere(const Vec3& startA, const Vec3& endA, float radiusA, float timeA,
                        const Vec3& startB, const Vec3& endB, float radiusB, float timeB,
                        Contact* out) {
  const float rsum = static_cast<float>(static_cast<double>(radiusA) + radiusB);
  const float t = std::max(timeA, timeB);
  // Beyond this test both start times are below 1, so the divisors 1 - timeA and 1 - timeB stay
  // above zero.
  if (t >= 1.0f) return false;

  // Moves A along its own path to t. With timeA 0.2 and t 0.6 the share is 0.4 / 0.8 = 0.5,
  // halfway to endA; the sphere that starts at t has share 0 and keeps its start.
  const Vec3 pa = Round(Wide(startA) + (Wide(endA) - Wide(startA)) *
                                           ((static_cast<double>(t) - timeA) / (1.0 - timeA)));
  const Vec3 pb = Round(Wide(startB) + (Wide(endB) - Wide(startB)) *
                                           ((static_cast<double>(t) - timeB) / (1.0 - timeB)));
  if (!HitChkSweptBoxes(pa, endA, radiusA, pb, endB, radiusB)) return false;

  const Vec3 da = Round(Wide(endA) - Wide(pa));
  const Vec3 db = Round(Wide(endB) - Wide(pb));
  const Vec3 rel = Round(Wide(pa) - Wide(pb));
  const Vec3 v = Round(Wide(da) - Wide(db));
  // Squaring |rel + v s| = rsum gives a s² + 2b s + c = 0. Because b is half the linear factor,
  // the roots are (-b ± sqrt(b² - ac)) / a.
  const float a = static_cast<float>(LengthSq(Wide(v)));
  const float b = static_cast<float>(Dot(Wide(v), Wide(rel)));

  float gap;
  // Without relative motion there is no quadratic to divide by; only an overlap already present at
  // t counts.
  if (a == 0.0f) {
    gap = static_cast<float>((std::sqrt(LengthSq(Wide(rel))) - rsum) * 0.5);
    if (gap >= 0.0f) return false;
  } else {
    const float c = static_cast<float>(LengthSq(Wide(rel)) - static_cast<double>(rsum) * rsum);
    const float disc = static_cast<float>(static_cast<double>(b) * b - static_cast<double>(a) * c);
    // A zero discriminant is a graze at one instant and counts as a miss.
    if (disc <= 0.0f) return false;
    const double root = std::sqrt(static_cast<double>(disc));
    const float s1 = static_cast<float>((-static_cast<double>(b) - root) / a);
    const float s2 = static_cast<float>((root - b) / a);
    if (s2 <= 0.0f) return false;
    if (s1 >= 1.0f) return false;
    // The spheres start apart and meet at s1, a share of the time left after t. With rel (4,0,0),
    // v (-4,0,0) and rsum 2: a = 16, b = -16, c = 12, root = 8, so s1 = 0.5; for t = 0.5 the time
    // is 0.75.
    if (s1 > 0.0f) {
      out->time = static_cast<float>(t + (1.0 - t) * s1);
      out->resolveTime = out->time;
      out->centre = Round(Wide(pa) + Wide(da) * s1);
      out->otherCentre = Round(Wide(pb) + Wide(db) * s1);
      out->point = ContactPoint(out->centre, out->otherCentre, radiusB, rsum);
      const Vec3 away = Round(Wide(out->centre) - Wide(out->point));
      Vec3Normalize(&out->normal, &away);
      return true;
    }
    // Here s1 <= 0 < s2, so the spheres already overlap or touch at t.
    gap = static_cast<float>((std::sqrt(LengthSq(Wide(rel))) - rsum) * 0.5);
  }

  // Overlapping (or just touching) at t: push both apart by half the overlap.
  out->resolveTime = t;
  out->time = static_cast<float>(static_cast<double>(t) + gap);
  Vec3Normalize(&out->normal, &rel);
  // gap is zero or negative, so subtracting it moves A along the normal, away from B. At distance
  // 3 with rsum 4, gap is -0.5 and each centre moves 0.5, which makes the distance 4.
  out->centre = Round(Wide(pa) - Wide(out->normal) * gap);
  out->otherCentre = Round(Wide(pb) + Wide(out->normal) * gap);
  out->point = ContactPoint(out->centre, out->otherCentre, radiusB, rsum);
  return true;
}
