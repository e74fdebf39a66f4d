// Frame time figures of a GL benchmark: the median and the 99th percentile.
// The median, because a software rasterizer's worker threads make single
// frames stall now and then on a busy machine, which would swamp a mean; the
// 99th percentile shows how bad those stalls get.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace duvetta::bench {

struct FrameTimeFigures {
  double median = 0, p99 = 0, fastest = 0;  // milliseconds
};

// Sorts times (milliseconds) and reads the figures off them.
inline FrameTimeFigures Summarize(std::vector<double>& times) {
  if (times.empty()) return {};
  std::sort(times.begin(), times.end());
  const size_t last = times.size() - 1;
  return {times[last / 2], times[std::min(last, size_t(double(last) * 0.99 + 0.5))], times.front()};
}

// DUVETTA_BENCH_FRAMES=N makes a frame benchmark run exactly N frames (a
// fixed amount of work, to count instructions under callgrind: the difference
// between runs of N and 2N frames is the cost of N). False when it is not set,
// and the benchmark keeps its own budget.
inline bool FixedFrames(benchmark::internal::Benchmark* b) {
  const char* frames = std::getenv("DUVETTA_BENCH_FRAMES");
  if (!frames || std::atoi(frames) <= 0) return false;
  b->Iterations(std::atoi(frames));
  return true;
}

}  // namespace duvetta::bench
