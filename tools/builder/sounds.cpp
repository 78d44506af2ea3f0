// The sound bank, synthesised: 16-bit mono at 22050 Hz. 0 a ball striking the field, 1 two
// balls striking each other, 2 and 3 spare, 4 the launch. Every sound starts and ends at
// silence with short fades and peaks just below full scale: the game's own volumes and the
// mixer's distance rules set how loud each one plays.
#include <algorithm>
#include <cmath>
#include <vector>

#include "builder/content.h"
#include "field/geometry.h"
#include "format/sound_bank_writer.h"

namespace {

constexpr uint32_t Rate = 22050;

/// A deterministic noise source in [-1, 1].
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

/// Where every sound peaks, as a share of full scale: -0.9 dBFS, close to the format's range
/// with room for the rounding.
constexpr double PeakLevel = 0.9;

/// Seconds to samples, with a fade-in of attack seconds and a fade-out over the last release
/// seconds (raised-cosine), so the sound starts and ends at zero; the faded sound is scaled to
/// peak at PeakLevel.
std::vector<int16_t> Finish(const std::vector<double>& s, double attack, double release) {
  const size_t n = s.size();
  const size_t a = static_cast<size_t>(attack * Rate), r = static_cast<size_t>(release * Rate);
  std::vector<double> faded(n);
  double maxAbs = 1e-9;
  for (size_t i = 0; i < n; ++i) {
    double g = 1;
    if (i < a) g *= 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(a));
    if (i + r >= n) {
      const double k = static_cast<double>(n - 1 - i) / static_cast<double>(r);
      g *= 0.5 - 0.5 * std::cos(Pi * std::clamp(k, 0.0, 1.0));
    }
    faded[i] = s[i] * g;
    maxAbs = std::max(maxAbs, std::fabs(faded[i]));
  }
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double v = faded[i] / maxAbs * PeakLevel * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
  }
  out.front() = 0;
  out.back() = 0;
  return out;
}

/// A one-pole low-pass filter run over the signal.
void LowPass(std::vector<double>* s, double cutoff) {
  const double k = 1 - std::exp(-2 * Pi * cutoff / Rate);
  double y = 0;
  for (double& v : *s) {
    y += (v - y) * k;
    v = y;
  }
}

/// Ball on the field: a soft, woody knock, a low thump whose pitch falls plus a short
/// filtered tap.
std::vector<int16_t> FieldKnock() {
  const size_t n = static_cast<size_t>(0.16 * Rate);
  std::vector<double> s(n), tap(n);
  Noise noise{7};
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double f = 150 + 170 * std::exp(-t * 40);
    phase += 2 * Pi * f / Rate;
    s[i] = std::sin(phase) * std::exp(-t * 30) + 0.35 * std::sin(2.76 * phase) * std::exp(-t * 60);
    tap[i] = noise.Next() * std::exp(-t * 220);
  }
  LowPass(&tap, 2500);
  for (size_t i = 0; i < n; ++i) s[i] += 0.8 * tap[i];
  return Finish(s, 0.002, 0.04);
}

/// Ball on ball: a bright, short click of two hard shells, inharmonic partials.
std::vector<int16_t> BallClack() {
  const size_t n = static_cast<size_t>(0.12 * Rate);
  std::vector<double> s(n), tap(n);
  Noise noise{11};
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Rate;
    s[i] = std::sin(2 * Pi * 1180 * t) * std::exp(-t * 55) +
           0.55 * std::sin(2 * Pi * 2630 * t) * std::exp(-t * 80) +
           0.3 * std::sin(2 * Pi * 4170 * t) * std::exp(-t * 120);
    tap[i] = noise.Next() * std::exp(-t * 400);
  }
  LowPass(&tap, 5000);
  for (size_t i = 0; i < n; ++i) s[i] += 0.5 * tap[i];
  return Finish(s, 0.001, 0.03);
}

/// Spare: a soft two-tone chime.
std::vector<int16_t> Chime() {
  const size_t n = static_cast<size_t>(0.5 * Rate);
  std::vector<double> s(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Rate;
    s[i] = std::sin(2 * Pi * 880 * t) * std::exp(-t * 7) +
           0.5 * std::sin(2 * Pi * 1320 * t) * std::exp(-t * 9) +
           0.2 * std::sin(2 * Pi * 2640 * t) * std::exp(-t * 14);
  }
  return Finish(s, 0.004, 0.1);
}

/// Spare: a low, muffled thud.
std::vector<int16_t> Thud() {
  const size_t n = static_cast<size_t>(0.25 * Rate);
  std::vector<double> s(n);
  Noise noise{13};
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Rate;
    phase += 2 * Pi * (70 + 60 * std::exp(-t * 25)) / Rate;
    s[i] = std::sin(phase) * std::exp(-t * 14) + 0.3 * noise.Next() * std::exp(-t * 60);
  }
  LowPass(&s, 900);
  return Finish(s, 0.003, 0.06);
}

/// The launch: a rising "whoomp", a pitch sweep over a breath of filtered noise.
std::vector<int16_t> Launch() {
  const size_t n = static_cast<size_t>(0.3 * Rate);
  std::vector<double> s(n), air(n);
  Noise noise{17};
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double f = 180 + 520 * (1 - std::exp(-t * 12));
    phase += 2 * Pi * f / Rate;
    const double env = (1 - std::exp(-t * 120)) * std::exp(-t * 11);
    s[i] = std::sin(phase) * env + 0.25 * std::sin(2 * phase) * env;
    air[i] = noise.Next() * (1 - std::exp(-t * 60)) * std::exp(-t * 16);
  }
  LowPass(&air, 1800);
  for (size_t i = 0; i < n; ++i) s[i] += 1.2 * air[i];
  return Finish(s, 0.005, 0.08);
}

}  // namespace

Bytes BuildSoundBank() {
  return WriteSoundBank({WriteWave16(Rate, FieldKnock()), WriteWave16(Rate, BallClack()),
                         WriteWave16(Rate, Chime()), WriteWave16(Rate, Thud()),
                         WriteWave16(Rate, Launch())});
}
