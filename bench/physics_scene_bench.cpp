// A level's worth of bodies as scene objects (5 ragdolls of 11 Rigidbodies,
// colliders and ConfigurableJoints, the kinematic bed, the floor) run for
// 1,000 Runtime frames of one physics step each: the engine's level step
// (PhysicsUpdate, transform sync both ways, the world step, contact dispatch)
// next to raw Bullet stepping the same bodies (raw_ragdoll_scene.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/raw_ragdoll_scene.h"
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "game/game.h"
#include "tests/engine/physics/ragdoll_objects.h"

namespace {

using namespace duvetta;
using namespace duvetta::physics_test;

StepFigures g_scene, g_raw;

void BM_SceneLevelStep(benchmark::State& state) {
  double seconds = 0;
  long long allocations = 0;
  for (auto _ : state) {
    auto rt = std::make_unique<Runtime>();
    const RagdollObjects scene = BuildRagdollObjects(kRagdolls);
    const int count = static_cast<int>(scene.bodies.size());
    const double frame = rt->Clock().fixedDeltaTime;
    rt->Frame(frame);  // the first frame runs the Start calls and makes the joints
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = AllocationCount();
    for (int step = 0; step < kSteps; ++step) {
      int body;
      btVector3 kick;
      if (PushAt(step, count, body, kick))
        scene.bodies[size_t(body)]->AddForce({kick.x(), kick.y(), kick.z()}, ForceMode::VelocityChange);
      rt->Frame(frame);
    }
    allocations += AllocationCount() - allocationsBefore;
    const double elapsed = SecondsSince(start);
    seconds += elapsed;
    state.SetIterationTime(elapsed);
    benchmark::DoNotOptimize(StateHash(scene.bodies));
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  g_scene = {seconds / steps * 1e6, allocations / steps};
  state.counters["us_per_step"] = g_scene.microsecondsPerStep;
  state.counters["allocs_per_step"] = g_scene.allocationsPerStep;
}

void BM_RawBulletLevelStep(benchmark::State& state) {
  g_raw = RunRawBullet(state);
  state.counters["us_per_step"] = g_raw.microsecondsPerStep;
}

BENCHMARK(BM_SceneLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawBulletLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_scene.microsecondsPerStep > 0 && g_raw.microsecondsPerStep > 0) {
    std::printf("\nlevel step through the scene (55 ragdoll bodies, 55 joints, bed, floor), %d frames:\n", kSteps);
    std::printf("  engine, Runtime frame        %8.1f us/step  (%.2f allocations/step)\n", g_scene.microsecondsPerStep,
                g_scene.allocationsPerStep);
    std::printf("  raw Bullet, same bodies      %8.1f us/step  (reference)\n", g_raw.microsecondsPerStep);
    std::printf("  engine / raw                 %8.2f\n", g_scene.microsecondsPerStep / g_raw.microsecondsPerStep);
  }
  return 0;
}
