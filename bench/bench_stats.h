// Small helpers the benchmarks share for their counters.
#pragma once
#include <algorithm>
#include <vector>

/// The median of the samples (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
