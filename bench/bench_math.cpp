// Speed of the math operations the physics calls many times per tick.
#include <benchmark/benchmark.h>

#include "math/matrix.h"
#include "math/quaternion.h"
#include "math/vector.h"

namespace {

Mat4 SampleMatrix() {
  Mat4 m;
  // The axis has unit length: 0.2304 + 0.36 + 0.4096 = 1.
  const Vec3 axis = {0.48f, 0.6f, 0.64f};
  Quat q;
  QuatRotationAxis(&q, &axis, 0.9f);
  MatrixFromQuat(&m, &q);
  // The translation goes into the last row after the rotation is written. A rotation with a
  // translation has determinant 1, so BM_MatrixInverse can invert it.
  m.m[3][0] = 3;
  m.m[3][1] = -2;
  m.m[3][2] = 7;
  return m;
}

void BM_MatrixMultiply(benchmark::State& state) {
  Mat4 a = SampleMatrix(), b = SampleMatrix(), out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MatrixMultiply(&out, &a, &b));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiplyInPlace(benchmark::State& state) {
  const Mat4 a = SampleMatrix();
  Mat4 m = a;
  for (auto _ : state) {
    // Both operands are also the destination, so this measures the aliased case.
    MatrixMultiply(&m, &m, &m);
    benchmark::DoNotOptimize(m);
    // Restoring m keeps the input the same in every pass instead of squaring the last result
    // again; the copy is timed too.
    m = a;
  }
}
BENCHMARK(BM_MatrixMultiplyInPlace);

void BM_MatrixInverse(benchmark::State& state) {
  Mat4 m = SampleMatrix(), out;
  float det;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MatrixInverse(&out, &det, &m));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MatrixInverse);

void BM_QuatSlerp(benchmark::State& state) {
  const Vec3 x = {1, 0, 0}, y = {0, 1, 0};
  Quat a, b, out;
  QuatRotationAxis(&a, &x, 0.4f);
  QuatRotationAxis(&b, &y, 1.2f);
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QuatSlerp(&out, &a, &b, t));
    // Sweeps t from 0 to about 1 in roughly a thousand passes, then starts again.
    t = t < 1.0f ? t + 0.001f : 0.0f;
  }
}
BENCHMARK(BM_QuatSlerp);

void BM_Vec3Normalize(benchmark::State& state) {
  Vec3 v = {3, -4, 12}, out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vec3Normalize(&out, &v));
    // Changes the input a little so that the passes don't all normalize the same vector.
    v.x += 0.001f;
  }
}
BENCHMARK(BM_Vec3Normalize);

}  // namespace

BENCHMARK_MAIN();
