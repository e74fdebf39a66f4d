// Heap allocations of steady-state frames of the level scene (level_scene.h,
// with jointed ragdoll bodies stepping in the physics world beside it), in
// the offscreen loop and in the window loop (on SDL's offscreen video driver
// when there is no display). Counted at the malloc level over N and over 2N
// frames after a warm-up, by whose code asked: the project's own (target 0),
// Bullet's and the rest's (the GL driver, SDL), reported apart.
//
// DUVETTA_BENCH_ALLOC_SITES=1 prints where the project's own code allocated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/alloc_counter.h"
#include "bench/level_scene.h"
#include "engine/platform/main_loop.h"
#include "game/game.h"

using namespace duvetta;

namespace duvetta::bench {
void AddLevelBodies();
}

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 120;  // N

// Starts the census after the warm-up and reads it after N and after 2N frames.
class CensusProbe : public Component {
 public:
  static void Describe(TypeBuilder<CensusProbe>&) {}
  int frame = 0;
  AllocationCensus afterN, after2N;
  void Update() override {
    if (frame == kWarmUpFrames) StartAllocationCensus();
    if (frame == kWarmUpFrames + kFrames) afterN = AllocationCensusSoFar();
    if (frame == kWarmUpFrames + 2 * kFrames) {
      after2N = AllocationCensusSoFar();
      StopAllocationCensus();
    }
    ++frame;
  }
};

struct ModeFigures {
  const char* mode = nullptr;
  AllocationCensus n, twoN;
};
ModeFigures g_modes[2];

void CountFrames(benchmark::State& state, int (*run)(Runtime&, const LoopOptions&), ModeFigures& out) {
  for (auto _ : state) {
    Runtime rt;
    rt.Scenes().CreateScene("level");
    bench::BuildLevelScene();
    bench::AddLevelBodies();
    auto* probe = GameObject::Create("CensusProbe")->AddComponent<CensusProbe>();
    LoopOptions loop;
    loop.width = 720;
    loop.height = 1280;
    loop.frames = kWarmUpFrames + 2 * kFrames + 1;
    if (run(rt, loop) != 0) state.SkipWithError("the run failed");
    out.n = probe->afterN;
    out.twoN = probe->after2N;
    if (std::getenv("DUVETTA_BENCH_ALLOC_SITES")) PrintOwnAllocationSites();
  }
  state.counters["own_per_frame"] = double(out.twoN.own) / (2 * kFrames);
  state.counters["bullet_per_frame"] = double(out.twoN.bullet) / (2 * kFrames);
  state.counters["other_per_frame"] = double(out.twoN.other) / (2 * kFrames);
}

void BM_OffscreenFrameAllocations(benchmark::State& state) {
  g_modes[0].mode = "offscreen";
  CountFrames(state, RunOffscreen, g_modes[0]);
}
void BM_WindowFrameAllocations(benchmark::State& state) {
  g_modes[1].mode = "window";
  CountFrames(state, RunWindowed, g_modes[1]);
}
BENCHMARK(BM_OffscreenFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  // Without a display the window loop runs on SDL's offscreen video driver.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("heap allocations of steady-state level frames (malloc level, after %d warm-up frames):\n", kWarmUpFrames);
  for (const ModeFigures& m : g_modes) {
    if (!m.mode) continue;
    std::printf("  %-9s own code: %lld in %d frames, %lld in %d (target 0)%s\n", m.mode, m.n.own, kFrames, m.twoN.own,
                2 * kFrames, m.twoN.own == 0 ? "" : "  ** over target **");
    std::printf("  %-9s Bullet: %lld in %d frames, %lld in %d; GL driver and system: %lld in %d, %lld in %d\n", "",
                m.n.bullet, kFrames, m.twoN.bullet, 2 * kFrames, m.n.other, kFrames, m.twoN.other, 2 * kFrames);
  }
  benchmark::Shutdown();
  return 0;
}
