// Trace numbers: floats exactly as printf's "%.9g" writes them (the trace's contract), across
// the float range, the rounding ties and the boundaries of the two notations; integers as
// "%lld".
#include "app/sim/trace_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Printf9(float f) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
  return text;
}

std::string Format9(float f) {
  char text[64];
  std::memset(text, '#', sizeof text);
  char* end = FormatFloat9(text, f);
  EXPECT_LE(end - text, Float9TextCapacity);
  return std::string(text, end);
}

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST(TraceText, FloatsReadAsPrintfWritesThem) {
  const float cases[] = {
      0.0f,
      -0.0f,
      1.0f,
      -1.0f,
      0.1f,
      0.5f,
      10.0f,
      100.0f,
      0.87758255f,
      -0.459440619f,
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(),
      FromBits(0x007FFFFF),  // the largest denormal
      // Where the notation changes: 1e-4 and 1e9, and the values beside them.
      1e-4f,
      std::nextafter(1e-4f, 0.0f),
      std::nextafter(1e-4f, 1.0f),
      1e9f,
      std::nextafter(1e9f, 0.0f),
      std::nextafter(1e9f, 2e9f),
      999999936.0f,
      999999968.0f,
      // Nine digits that round up to the next power of ten.
      9.99999999e-5f,
      99999.9999f,
      9.9999999e8f,
      1e10f,
      1e-10f,
      123456789.0f,
      16777216.0f,
      16777217.0f,
      33554430.0f,
      1e38f,
      3e-39f,
      // Values whose decimal expansion ends in a tie at the tenth digit (to even).
      1.00000000500000000f,
      268435456.5f,
      536870912.0f,
      0.000030517578125f,
      1099511627776.0f,
  };
  for (float f : cases) EXPECT_EQ(Format9(f), Printf9(f)) << std::hexfloat << f;
}

TEST(TraceText, EveryFloatOfDenseRangesAndRandomBitsReadsAsPrintf) {
  // Around every power of ten a float can hold, where the digit count changes, each float
  // in a window of 2^12 either side; then random bit patterns over the whole range.
  int checked = 0;
  for (int k = -45; k <= 38; ++k) {
    const float p = static_cast<float>(std::pow(10.0, k));
    uint32_t bits = 0;
    std::memcpy(&bits, &p, sizeof bits);
    for (uint32_t b = bits > 4096 ? bits - 4096 : 0; b < bits + 4096; ++b) {
      const float f = FromBits(b);
      if (!std::isfinite(f)) break;
      ASSERT_EQ(Format9(f), Printf9(f)) << std::hex << b;
      ++checked;
    }
  }
  std::mt19937 random(20240517);
  for (int i = 0; i < 1000000; ++i) {
    const float f = FromBits(static_cast<uint32_t>(random()));
    if (!std::isfinite(f)) continue;
    ASSERT_EQ(Format9(f), Printf9(f)) << std::hexfloat << f;
    ++checked;
  }
  EXPECT_GT(checked, 1000000);
}

TEST(TraceText, NonFiniteFloatsAreNull) {
  const float cases[] = {std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), -std::nanf("")};
  for (float f : cases) {
    TraceLine line;
    line.length = 0;
    AppendFloat(&line, f);
    AppendChar(&line, ',');
    AppendFloat(&line, 2.5f);
    EXPECT_EQ(std::string(line.text, line.length), "null,2.5");
  }
}

TEST(TraceText, IntegersReadAsPrintfWritesThem) {
  const int64_t cases[] = {0,
                           1,
                           -1,
                           9,
                           10,
                           -10,
                           2147483647,
                           -2147483648LL,
                           999999999,
                           1000000000,
                           std::numeric_limits<int64_t>::max(),
                           std::numeric_limits<int64_t>::min()};
  for (int64_t v : cases) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%" PRId64, v);
    char text[32];
    char* end = FormatInteger(text, v);
    EXPECT_LE(end - text, IntegerTextCapacity);
    EXPECT_EQ(std::string(text, end), expected);
  }
}

}  // namespace
