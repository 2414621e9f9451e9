// Shared by the benchmarks: processor time of the calling thread (other
// programs on the machine do not count), ratios taken as the median of many
// alternating runs, and a hash of outputs for the golden comparisons.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

namespace bench {

inline double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <typename F>
double cpuTimeOf(F&& f) {
  const double t0 = cpuSeconds();
  f();
  return cpuSeconds() - t0;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The work's time as a multiple of the floor's: both run in turn, so that they
// see the same machine; the median of the rounds' ratios, and the medians of
// the two times in seconds.
struct Ratio {
  double ratio = 0, work = 0, floor = 0;
};
template <typename Work, typename Floor>
Ratio medianRatio(Work&& work, Floor&& floor, int rounds) {
  std::vector<double> ratios, works, floors;
  for (int i = 0; i < rounds; ++i) {
    const double w = cpuTimeOf(work);
    const double f = cpuTimeOf(floor);
    works.push_back(w);
    floors.push_back(f);
    if (f > 0) ratios.push_back(w / f);
  }
  return {median(ratios), median(works), median(floors)};
}

// FNV-1a over bytes, for the golden comparisons of outputs.
inline uint64_t hashBytes(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace bench
