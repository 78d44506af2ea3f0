// The game's own sine, cosine and atan2: the exact values rounded to the nearest double, C's
// special values, and the same bits on every system (a digest of a sweep over every exponent).
#include "math/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

float FloatFromBits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Trig, SineAndCosineAreTheExactValuesRounded) {
  // The expected values are the exact ones rounded to the nearest double.
  const struct {
    double x, sin, cos;
  } cases[] = {
      {0x1p-30, 0x1p-30, 1.0},  // sin x is x, cos x is 1 to a double
      {-0.0, -0.0, 1.0},
      {0.5, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
      {1.0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
      {-2.5, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},
      {0x1.921fb6p+0, 0x1.ffffffffffff7p-1, -0x1.777a5cf72ceccp-25},   // pi/2 as a float
      {0x1.921fb6p+1, -0x1.777a5cf72cec6p-24, -0x1.fffffffffffdep-1},  // pi as a float
      {100.0, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
      // Results lying close to halfway between two doubles, which C libraries round either way.
      {0x1.602dbcp-5, 0x1.6011f72d2de81p-5, 0x1.ff86e55331b72p-1},
      {0x1.1fc1aap-5, 0x1.1fb28417b833fp-5, 0x1.ffaf252d760e9p-1},
      // Past the short reduction: 2/pi to many bits.
      {0x1.5p+20, -0x1.58b02c427879ep-2, 0x1.e21f3416f5f1bp-1},
      {1e22, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
      {std::numeric_limits<double>::max(), 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bits(MathSin(c.x)), Bits(c.sin)) << "sin " << std::hexfloat << c.x;
    EXPECT_EQ(Bits(MathCos(c.x)), Bits(c.cos)) << "cos " << std::hexfloat << c.x;
  }
  for (double x : {Inf, -Inf, NaN}) {
    EXPECT_TRUE(std::isnan(MathSin(x))) << x;
    EXPECT_TRUE(std::isnan(MathCos(x))) << x;
  }
}

TEST(Trig, Atan2IsTheExactAngleRoundedWithCsSpecialValues) {
  const double pi = 0x1.921fb54442d18p+1, halfPi = 0x1.921fb54442d18p+0;
  const double quarterPi = 0x1.921fb54442d18p-1, threeQuarterPi = 0x1.2d97c7f3321d2p+1;
  const struct {
    double y, x, angle;
  } cases[] = {
      {1, 1, quarterPi},
      {1, -1, threeQuarterPi},
      {-1, -1, -threeQuarterPi},
      {0.5, 2, 0x1.f5b75f92c80ddp-3},
      {2, 0.5, 0x1.5368c951e9cfdp+0},
      // Close to halfway between two doubles.
      {0x1.63bcba921ebc6p-6, 0x1.9cfb2ffa2b69p-4, 0x1.b265a0f87de63p-3},
      {0x1.155afdb10c0dp-16, -0x1.0523711e4cf32p-14, 0x1.70e7377d26d4p+1},
      {-0x1.32a8638d2955p+10, 0x1.0c67d215fe438p+8, -0x1.5af9f262ddbbbp+0},
      // Magnitudes far apart.
      {0x1p-1000, -0x1p+20, pi},
      {1e-300, 1e300, 0.0},
      {1e300, -1e-300, halfPi},
      {4e-320, 3e-320, 0x1.dac670561bb4fp-1},
      // Zeros and infinities.
      {0.0, 0.0, 0.0},
      {-0.0, 0.0, -0.0},
      {0.0, -0.0, pi},
      {-0.0, -0.0, -pi},
      {-0.0, -3, -pi},
      {0.0, 3, 0.0},
      {1, 0.0, halfPi},
      {-1, -0.0, -halfPi},
      {Inf, Inf, quarterPi},
      {-Inf, -Inf, -threeQuarterPi},
      {-Inf, 5, -halfPi},
      {5, -Inf, pi},
      {-5, Inf, -0.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Bits(MathAtan2(c.y, c.x)), Bits(c.angle)) << std::hexfloat << c.y << ", " << c.x;
  EXPECT_TRUE(std::isnan(MathAtan2(NaN, 1)));
  EXPECT_TRUE(std::isnan(MathAtan2(1, NaN)));
}

/// Folds a result into an FNV-1a digest.
void Fold(uint64_t* digest, double v) {
  const uint64_t b = Bits(v);
  for (int i = 0; i < 8; ++i) *digest = (*digest ^ ((b >> (8 * i)) & 0xFF)) * 0x100000001B3ULL;
}

TEST(Trig, TheSameBitsOnEverySystem) {
  // Every 16411th float of every exponent, and pairs spread over many magnitudes. The digest
  // was taken on Linux; a different one on another system means a different result.
  uint64_t digest = 0xCBF29CE484222325ULL;
  int odd = 0;
  for (uint32_t b = 0; b < 0x7F800000u; b += 16411) {
    const double x = FloatFromBits(b);
    Fold(&digest, MathSin(x));
    Fold(&digest, MathCos(x));
    if (MathSin(-x) != -MathSin(x) || MathCos(-x) != MathCos(x)) ++odd;
  }
  EXPECT_EQ(odd, 0) << "sine odd, cosine even";
  uint64_t state = 1;
  auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1p-53 * 2.0 - 1.0;
  };
  for (int i = 0; i < 50000; ++i) {
    const double y = std::ldexp(next(), i % 41 - 20), x = std::ldexp(next(), i % 37 - 18);
    Fold(&digest, MathAtan2(y, x));
  }
  EXPECT_EQ(digest, 0x19129FE8EE37666CULL);
}

#ifdef __GLIBC__
TEST(Trig, WithinOneUlpOfTheCLibraryAndTheSameAsAFloat) {
  // The GNU C library is within a few tenths of an ulp of the exact values: the two differ at
  // most in the last bit, and never once rounded to a float (what the game mostly keeps).
  int far = 0, floatDiffers = 0;
  auto compare = [&](double mine, double c) {
    const int64_t ulps = static_cast<int64_t>(Bits(mine)) - static_cast<int64_t>(Bits(c));
    if (ulps > 1 || ulps < -1) ++far;
    if (static_cast<float>(mine) != static_cast<float>(c)) ++floatDiffers;
  };
  for (uint32_t b = 0; b < 0x7F800000u; b += 8209) {
    const double x = FloatFromBits(b);
    compare(MathSin(x), std::sin(x));
    compare(MathCos(x), std::cos(x));
    compare(MathAtan2(x, 1.0 - x), std::atan2(x, 1.0 - x));
  }
  EXPECT_EQ(far, 0);
  EXPECT_EQ(floatDiffers, 0);
}
#endif

}  // namespace
