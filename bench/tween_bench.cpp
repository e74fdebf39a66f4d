// Cost of updating 1,000 running float tweens per frame, against the floor
// any getter/setter design pays: a plain loop calling 1,000 std::function
// setters with a freshly computed value. Both report ns per tween update and
// heap allocations per frame (the tween update should make none).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/tween/tween.h"
#include "game/game.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.0f / 60;

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, Clock::time_point start, long long allocationsBefore) {
  const long long allocations = AllocationCount() - allocationsBefore;  // before the counters allocate
  const double frames = static_cast<double>(state.iterations());
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["ns_per_tween"] = ns / (frames * kTweens);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void BM_TweenUpdate(benchmark::State& state) {
  duvetta::TweenSystem tweens;
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    // Long enough never to finish while measured; the default ease.
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, static_cast<float>(i), 1e7f);
  }
  tweens.Update(kFrame);  // every tween has started: steady state from here
  long long before = AllocationCount();
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  Report(state, start, before);
  state.SetLabel("1,000 float tweens, one Update per frame");
}
BENCHMARK(BM_TweenUpdate);

void BM_ReferenceStdFunctionSetters(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  std::vector<std::function<void(float)>> setters;
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    setters.emplace_back([v](float x) { *v = x; });
  }
  float t = 0;
  long long before = AllocationCount();
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    t += 1e-7f;
    for (int i = 0; i < kTweens; ++i) setters[static_cast<size_t>(i)](static_cast<float>(i) * t);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  Report(state, start, before);
  state.SetLabel("reference: plain loop over 1,000 std::function setters");
}
BENCHMARK(BM_ReferenceStdFunctionSetters);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
