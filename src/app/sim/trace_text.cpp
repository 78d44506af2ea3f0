// Trace numbers without printf. A float's value is scaled by a power of ten in double
// arithmetic to nine digits before the point. The scaled value is off by two roundings at
// most (below 3e-7 for values under 1e9), so rounding it to a whole number gives the digits
// of the exact value, except where it lies within a hair of a rounding tie or of a power of
// ten: those rare values, and only those, go through std::to_chars, which rounds the exact
// value as printf does.
#include "app/sim/trace_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

/// The smallest and largest decimal exponent of a float's first digit.
constexpr int LowestExponent = -45;
constexpr int HighestExponent = 38;

/// 10^j as correctly rounded doubles, for j from LowestExponent - 1 to the 10^54 that scales
/// the smallest float.
constexpr int LowestPower = LowestExponent - 1;
constexpr double PowersOfTen[] = {
    1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34,
    1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,
    1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,
    1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,
    1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,  1e31,
    1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,  1e42,  1e43,  1e44,
    1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,  1e52,  1e53,  1e54};

constexpr double PowerOfTen(int j) { return PowersOfTen[j - LowestPower]; }

/// How far from a tie or a power of ten the scaled value must lie for the fast rounding to
/// be certain: far more than the scaling's error.
constexpr double Margin = 1e-4;

/// Two decimal digits per entry, "00" to "99".
constexpr char DigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// The nine significant digits of x > 0 (a float's value), rounded to nearest, as a number
/// from 1e8 to 1e9 - 1, with the decimal exponent of the first digit. False where the fast
/// rounding is not certain.
bool NineDigits(double x, uint32_t* digits, int* exponent) {
  // x = m 2^e with m in [1, 2) (a float's value is a normal double); e log10 2, rounded
  // down, is the decimal exponent or one less than it.
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  int k = (e * 1233) >> 12;
  k += x >= PowerOfTen(k + 1) ? 1 : 0;
  if (k < LowestExponent || k > HighestExponent) return false;
  const double d = x * PowerOfTen(8 - k);
  // A d outside the nine-digit range means k was wrong after all: the careful way decides.
  if (!(d >= 1e8 + Margin && d < 1e9 - Margin)) return false;
  uint32_t n = static_cast<uint32_t>(d);
  const double fraction = d - static_cast<double>(n);
  if (std::fabs(fraction - 0.5) < Margin) return false;
  n += fraction > 0.5 ? 1 : 0;
  if (n == 1000000000u) {  // rounded up to the next power of ten
    n = 100000000u;
    ++k;
  }
  *digits = n;
  *exponent = k;
  return true;
}

/// The eight digits of n < 1e8 as characters, the first in the lowest byte (the order they
/// have in memory), four two-digit lanes split at once.
uint64_t EightDigits(uint32_t n) {
  const uint64_t halves = (n / 10000u) | (uint64_t{n % 10000u} << 32);
  const uint64_t hundreds = ((halves * 10486u) >> 20) & 0x0000007F0000007Fu;  // lane / 100
  const uint64_t pairs = ((halves - hundreds * 100u) << 16) | hundreds;
  const uint64_t tens = ((pairs * 103u) >> 10) & 0x000F000F000F000Fu;  // lane / 10
  return (((pairs - tens * 10u) << 8) | tens) | 0x3030303030303030u;
}

/// "%.9g" of the nine digits of n (1e8 <= n < 1e9, the first before the point) times 10^k.
/// Writes up to Float9WriteSpace bytes at out; returns the end of the text.
char* WriteGeneral(char* out, uint32_t n, int k) {
  const char first = static_cast<char>('0' + n / 100000000u);
  const uint64_t rest = EightDigits(n % 100000000u);
  // The index (0 to 8) of the last digit that is not a trailing zero: trailing zeros are
  // the highest bytes of rest.
  const uint64_t nonzero = rest ^ 0x3030303030303030u;
  const int last = nonzero ? (63 - __builtin_clzll(nonzero)) / 8 + 1 : 0;
  if (k >= 0 && k < 9) {
    // The whole part, the point and the fraction; the point goes when no fraction is left.
    out[0] = first;
    std::memcpy(out + 1, &rest, 8);
    const uint64_t fraction = k < 8 ? rest >> (8 * k) : 0;
    std::memcpy(out + k + 2, &fraction, 8);
    out[k + 1] = '.';
    return out + (last > k ? last + 2 : k + 1);
  }
  if (k < 0 && k >= -4) {
    std::memcpy(out, "0.000000", 8);
    out[1 - k] = first;
    std::memcpy(out + 2 - k, &rest, 8);
    return out + 2 - k + last;
  }
  out[0] = first;
  out[1] = '.';
  std::memcpy(out + 2, &rest, 8);
  out += last > 0 ? last + 2 : 1;
  *out++ = 'e';
  *out++ = k < 0 ? '-' : '+';
  const int a = k < 0 ? -k : k;  // below 100 for a float
  std::memcpy(out, DigitPairs + 2 * a, 2);
  return out + 2;
}

}  // namespace

char* FormatFloat9(char* out, float f) {
  const double x = static_cast<double>(f);
  *out = '-';
  out += std::signbit(x) ? 1 : 0;
  const double magnitude = std::fabs(x);
  if (magnitude == 0) {
    *out++ = '0';
    return out;
  }
  uint32_t digits = 0;
  int exponent = 0;
  if (NineDigits(magnitude, &digits, &exponent)) return WriteGeneral(out, digits, exponent);
  char text[32];
#ifdef __EMSCRIPTEN__
  // Emscripten's C++ library has no floating-point to_chars; its C library's printf rounds
  // exactly too, to the same digits.
  const int written = std::snprintf(text, sizeof text, "%.9g", magnitude);
  const size_t n = written > 0 ? static_cast<size_t>(written) : 0;
#else
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::general, 9);
  const size_t n = static_cast<size_t>(r.ptr - text);
#endif
  std::memcpy(out, text, n);
  return out + n;
}

char* FormatInteger(char* out, int64_t v) {
  uint64_t u = static_cast<uint64_t>(v);
  if (v < 0) {
    *out++ = '-';
    u = 0 - u;
  }
  char reversed[IntegerTextCapacity];
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n > 0) *out++ = reversed[--n];
  return out;
}

void AppendFloat(TraceLine* line, float f) {
  if (!std::isfinite(f)) {
    AppendLiteral(line, "null");
    return;
  }
  line->length = static_cast<size_t>(FormatFloat9(line->text + line->length, f) - line->text);
}
