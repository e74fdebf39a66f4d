// A frame of 2,000 scene objects that each carry one every-physics-step
// component: the cost per component callback, and heap allocations per frame
// in steady state.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/alloc_counter.h"
#include "engine/core/core.h"
#include "game/game.h"

namespace {

using namespace duvetta;

class Stepper : public Component {
 public:
  void PhysicsUpdate() override { value += 1.0f; }
  float value = 0;
};

constexpr int kObjects = 2000;

void BM_PhysicsStepCallbacks(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < kObjects; ++i) GameObject::Create("o")->AddComponent<Stepper>();
  // Exactly one physics step per frame; warm up so lists and pools are settled.
  for (int i = 0; i < 10; ++i) rt.Frame(0.02);
  long long allocBefore = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    rt.Frame(0.02);
    ++frames;
  }
  long long allocs = AllocationCount() - allocBefore;
  state.SetItemsProcessed(frames * kObjects);
  state.counters["ns_per_callback"] =
      benchmark::Counter(double(frames * kObjects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocs) / double(frames);
}
BENCHMARK(BM_PhysicsStepCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  std::printf("targets: ns_per_callback < 20 (per-step callback incl. frame overhead), allocs_per_frame = 0\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
