// Timing for the benchmarks: a steady clock in seconds, and the best of n runs of a call.
#pragma once

#include <algorithm>
#include <chrono>

inline double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <typename F>
double Best(int n, F f) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) {
    double t0 = Now();
    f();
    best = std::min(best, Now() - t0);
  }
  return best;
}
