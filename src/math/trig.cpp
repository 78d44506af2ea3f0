// Sine, cosine and atan2 in double-double arithmetic (a value held as the unevaluated sum of
// two doubles, about 106 bits), rounded to a double at the end. The arguments of sine and
// cosine are reduced by multiples of pi/2: in four 32-bit pieces of pi/2 below 2^20, with 2/pi
// to 1408 bits above. The arc tangent reduces to [0, 1], then by a table at sixteenths.
#include "math/trig.h"

#include <cstdint>
#include <cstring>

namespace {

/// hi + lo, with |lo| at most half an ulp of hi.
struct DD {
  double hi, lo;
};

DD TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

/// TwoSum for |a| >= |b|.
DD FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

/// a as two halves of 26 bits, so that products of halves are exact.
DD Split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

DD TwoProd(double a, double b) {
  const double p = a * b;
  const DD x = Split(a), y = Split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DD Add(DD a, DD b) {
  DD s = TwoSum(a.hi, b.hi);
  const DD t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = FastTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return FastTwoSum(s.hi, s.lo);
}

DD Neg(DD a) { return {-a.hi, -a.lo}; }

DD Mul(DD a, DD b) {
  DD p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return FastTwoSum(p.hi, p.lo);
}

DD Div(DD a, DD b) {
  const double q1 = a.hi / b.hi;
  DD r = Add(a, Neg(Mul(b, {q1, 0.0})));
  const double q2 = r.hi / b.hi;
  r = Add(r, Neg(Mul(b, {q2, 0.0})));
  const double q3 = r.hi / b.hi;
  return Add(FastTwoSum(q1, q2), {q3, 0.0});
}

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

bool Negative(double x) { return (Bits(x) >> 63) != 0; }
bool Finite(double x) { return ((Bits(x) >> 52) & 0x7FF) != 0x7FF; }
double Abs(double x) { return Negative(x) ? -x : x; }

/// 2^k for k in [-1022, 1023].
double PowerOfTwo(int k) {
  const uint64_t b = static_cast<uint64_t>(k + 1023) << 52;
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

constexpr DD PiOver2 = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr DD Pi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 in pieces of at most 32 significant bits: k times a piece is exact for |k| < 2^21.
constexpr double PiOver2Pieces[4] = {0x1.921fb544p+0, 0x1.0b4611a6p-34, 0x1.3198a2ep-69,
                                     0x1.b839a252p-104};

/// The bits of 2/pi after the binary point, 64 to a word, most significant first.
constexpr uint64_t TwoOverPiBits[22] = {
    0xA2F9836E4E441529ULL, 0xFC2757D1F534DDC0ULL, 0xDB6295993C439041ULL, 0xFE5163ABDEBBC561ULL,
    0xB7246E3A424DD2E0ULL, 0x06492EEA09D1921CULL, 0xFE1DEB1CB129A73EULL, 0xE88235F52EBB4484ULL,
    0xE99C7026B45F7E41ULL, 0x3991D639835339F4ULL, 0x9C845F8BBDF9283BULL, 0x1FF897FFDE05980FULL,
    0xEF2F118B5A0A6D1FULL, 0x6D367ECF27CB09B7ULL, 0x4F463F669E5FEA2DULL, 0x7527BAC7EBE5F17BULL,
    0x3D0739F78A5292EAULL, 0x6BFB5FB11F8D5D08ULL, 0x56033046FC7B6BABULL, 0xF0CFBC209AF4361DULL,
    0xA9E391615EE661DEULL, 0xF58D90BB5C2D6C32ULL};

/// (-1)^k / (2k + 1)!, the sine series in powers of x^2 after x.
constexpr DD SinSeries[14] = {
    {0x1p+0, 0.0},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},
};

/// (-1)^k / (2k)!, the cosine series in powers of x^2.
constexpr DD CosSeries[15] = {
    {0x1p+0, 0.0},
    {-0x1p-1, 0.0},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
};

/// (-1)^k / (2k + 1), the arc tangent series in powers of x^2 after x.
constexpr DD AtanSeries[11] = {
    {0x1p+0, 0.0},
    {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
};

/// atan(j / 16) for j = 0 to 16.
constexpr DD AtanSixteenths[17] = {
    {0.0, 0.0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

/// The series c[0] + c[1] z + ... + c[n-1] z^(n-1): the terms from `full` on, which are too
/// small to need more, in doubles, the rest in double-double.
template <int n>
DD Series(const DD (&c)[n], int full, DD z) {
  double tail = c[n - 1].hi;
  for (int k = n - 2; k >= full; --k) tail = tail * z.hi + c[k].hi;
  DD s = {tail, 0.0};
  for (int k = full - 1; k >= 0; --k) s = Add(Mul(s, z), c[k]);
  return s;
}

/// sin r and cos r for |r| up to a little over pi/4.
DD SinReduced(DD r) { return Mul(r, Series(SinSeries, 10, Mul(r, r))); }
DD CosReduced(DD r) { return Series(CosSeries, 10, Mul(r, r)); }

/// a b as its high and low 64 bits.
void MulWide(uint64_t a, uint64_t b, uint64_t* hi, uint64_t* lo) {
  const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  *lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
  *hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

/// The 64 bits of the little-endian number p (five words) from bit `at` up.
uint64_t Window(const uint64_t (&p)[5], int at) {
  const int w = at / 64, s = at % 64;
  uint64_t v = p[w] >> s;
  if (s != 0 && w + 1 < 5) v |= p[w + 1] << (64 - s);
  return v;
}

/// The fixed-point fraction hi:lo / 2^128 as a double-double.
DD FromFraction(uint64_t hi, uint64_t lo) {
  const DD a = TwoSum(static_cast<double>(hi >> 32) * PowerOfTwo(-32),
                      static_cast<double>(hi & 0xFFFFFFFFu) * PowerOfTwo(-64));
  const DD b = TwoSum(static_cast<double>(lo >> 32) * PowerOfTwo(-96),
                      static_cast<double>(lo & 0xFFFFFFFFu) * PowerOfTwo(-128));
  return Add(a, b);
}

/// x = n pi/2 + r for a finite |x| >= 2^20, through x 2/pi to 128 bits after the point;
/// returns n mod 4.
int ReduceLarge(double x, DD* r) {
  const uint64_t bits = Bits(x);
  const int e = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // |x| = m 2^e
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  // Words before j0 add multiples of 4 to x 2/pi; four words from j0 on leave 128 good bits.
  const int j0 = e > 2 ? (e - 2) / 64 : 0;
  uint64_t p[5];
  uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    uint64_t hi, lo;
    MulWide(m, TwoOverPiBits[j0 + 3 - i], &hi, &lo);
    lo += carry;
    p[i] = lo;
    carry = hi + (lo < carry ? 1 : 0);
  }
  p[4] = carry;
  const int point = 64 * (j0 + 4) - e;  // the bit of p worth 1
  int n = static_cast<int>(Window(p, point) & 3);
  uint64_t hi = Window(p, point - 64), lo = Window(p, point - 128);
  bool negate = false;
  if (hi >> 63) {  // a fraction of a half or more: the next quadrant, less the rest
    lo = ~lo + 1;
    hi = ~hi + (lo == 0 ? 1 : 0);
    n = (n + 1) & 3;
    negate = true;
  }
  DD f = Mul(FromFraction(hi, lo), PiOver2);
  if (negate) f = Neg(f);
  if (Negative(x)) {
    f = Neg(f);
    n = (4 - n) & 3;
  }
  *r = f;
  return n;
}

/// x = n pi/2 + r with |r| at most a little over pi/4, for a finite x; returns n mod 4.
int Reduce(double x, DD* r) {
  if (Abs(x) <= 0x1.921fb54442d18p-1) {
    *r = {x, 0.0};
    return 0;
  }
  if (Abs(x) >= 0x1p20) return ReduceLarge(x, r);
  const double k = (x * TwoOverPi + 0x1.8p52) - 0x1.8p52;  // the nearest whole number
  const double t = x - k * PiOver2Pieces[0];               // exact: the two are close
  DD s = TwoSum(t, -k * PiOver2Pieces[1]);
  s = Add(s, {-k * PiOver2Pieces[2], 0.0});
  *r = Add(s, {-k * PiOver2Pieces[3], 0.0});
  return static_cast<int>(static_cast<int64_t>(k) & 3);
}

/// atan t for t in [0, 1]: atan(j/16) + atan((t - j/16) / (1 + t j/16)).
DD Atan01(DD t) {
  int j = static_cast<int>(t.hi * 16.0 + 0.5);
  if (j > 16) j = 16;
  const double c = j / 16.0;
  const DD u = Div(Add(t, {-c, 0.0}), Add({1.0, 0.0}, Mul(t, {c, 0.0})));
  return Add(AtanSixteenths[j], Mul(u, Series(AtanSeries, 6, Mul(u, u))));
}

}  // namespace

double MathSin(double x) {
  if (!Finite(x)) return x - x;
  if (Abs(x) < 0x1p-26) return x;  // x^3/6 is below a quarter of x's last bit
  DD r;
  switch (Reduce(x, &r)) {
    case 0:
      return SinReduced(r).hi;
    case 1:
      return CosReduced(r).hi;
    case 2:
      return -SinReduced(r).hi;
    default:
      return -CosReduced(r).hi;
  }
}

double MathCos(double x) {
  if (!Finite(x)) return x - x;
  if (Abs(x) < 0x1p-27) return 1.0;  // 1 - x^2/2 rounds to 1
  DD r;
  switch (Reduce(x, &r)) {
    case 0:
      return CosReduced(r).hi;
    case 1:
      return -SinReduced(r).hi;
    case 2:
      return -CosReduced(r).hi;
    default:
      return SinReduced(r).hi;
  }
}

double MathAtan2(double y, double x) {
  if (x != x || y != y) return x + y;
  const double sign = Negative(y) ? -1.0 : 1.0;
  if (y == 0.0) return Negative(x) ? sign * Pi.hi : y;
  if (x == 0.0) return sign * PiOver2.hi;
  if (!Finite(y)) {
    if (Finite(x)) return sign * PiOver2.hi;
    return sign * (Negative(x) ? 0x1.2d97c7f3321d2p+1 : 0x1.921fb54442d18p-1);
  }
  if (!Finite(x)) return Negative(x) ? sign * Pi.hi : sign * 0.0;

  // atan of the smaller over the larger magnitude, both scaled so that the larger lies in
  // [1, 2) (exactly: a power of two, in two steps to stay in range).
  const bool swap = Abs(y) > Abs(x);
  double num = swap ? Abs(x) : Abs(y), den = swap ? Abs(y) : Abs(x);
  DD v;
  if (den < 0x1p-1000) {
    num *= 0x1p600;
    den *= 0x1p600;
  }
  const int e = static_cast<int>((Bits(den) >> 52) & 0x7FF) - 1023;
  const double down = PowerOfTwo(-(e / 2)), rest = PowerOfTwo(-(e - e / 2));
  const double n = num * down * rest, d = den * down * rest;
  if (n >= 0x1p-900) {
    v = Atan01(Div({n, 0.0}, {d, 0.0}));
  } else {
    v = {num / den, 0.0};  // atan t is t to far beyond a double's precision
  }
  if (swap) v = Add(PiOver2, Neg(v));
  if (Negative(x)) v = Add(Pi, Neg(v));
  return sign * v.hi;
}
