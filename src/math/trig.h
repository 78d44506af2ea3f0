// Sine, cosine and the arc tangent of a point in double precision, computed by the game itself
// with nothing but IEEE additions, multiplications and divisions, so that every system gives
// the same bits (C libraries differ in the last bit). The results are the exact values rounded
// to the nearest double: the evaluation carries about 100 bits, so only an argument whose exact
// result lies closer than that to a halfway point could round the other way.
#pragma once

/// sin x (x in radians); NaN for an infinite or NaN x.
double MathSin(double x);

/// cos x (x in radians); NaN for an infinite or NaN x.
double MathCos(double x);

/// The angle from the positive x axis to the point (x, y), in [-pi, pi]; zeros, infinities
/// and NaNs give what C's atan2 gives.
double MathAtan2(double y, double x);
