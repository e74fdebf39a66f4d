// A level's worth of bodies (5 ragdolls of 11 bodies with their joints, the
// bed they are tied to, the floor) stepped 1,000 times at 0.02 s: the engine's
// PhysicsWorld::Step next to raw Bullet stepping the same bodies (see
// raw_ragdoll_scene.h for what the reference leaves out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/raw_ragdoll_scene.h"
#include "engine/physics/physics.h"
#include "game/game.h"
#include "tests/engine/physics/ragdoll_scene.h"

namespace {

using namespace duvetta;
using namespace duvetta::physics_test;

// Zero until their benchmark has run, which is how main notices that one was filtered out and
// leaves out the comparison. The library may call a benchmark several times while it settles on an
// iteration count, and the last call's figures replace the earlier ones.
StepFigures g_engine, g_raw;

void BM_EngineLevelStep(benchmark::State& state) {
  double seconds = 0;
  long long allocations = 0;
  for (auto _ : state) {
    // A new world for each iteration, so every run starts from the same poses. Building it falls
    // outside the time reported by hand below.
    auto world = std::make_unique<PhysicsWorld>();
    const RagdollScene scene = BuildRagdollScene(*world, kRagdolls);
    const int count = static_cast<int>(scene.bodies.size());
    const auto start = std::chrono::steady_clock::now();
    const long long allocationsBefore = AllocationCount();
    for (int step = 0; step < kSteps; ++step) {
      int body;
      btVector3 kick;
      // body and kick are uninitialised until PushAt returns true, so they must not be read on the
      // other steps.
      if (PushAt(step, count, body, kick))
        world->AddForce(scene.bodies[body], {kick.x(), kick.y(), kick.z()}, ForceMode::VelocityChange);
      benchmark::DoNotOptimize(world->Step(kStepSeconds).collisions.size());
    }
    // Both readings come before Clear, which keeps teardown out of the figures.
    allocations += AllocationCount() - allocationsBefore;
    const double elapsed = SecondsSince(start);
    seconds += elapsed;
    state.SetIterationTime(elapsed);
    world->Clear();
  }
  // Averages over all iterations: 3 iterations totalling 0.6 s are 3,000 steps, so 200 us per
  // step.
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  g_engine = {seconds / steps * 1e6, allocations / steps};
  state.counters["us_per_step"] = g_engine.microsecondsPerStep;
  state.counters["allocs_per_step"] = g_engine.allocationsPerStep;
}

void BM_RawBulletLevelStep(benchmark::State& state) {
  g_raw = RunRawBullet(state);
  state.counters["us_per_step"] = g_raw.microsecondsPerStep;
}

// With manual time the 2 second minimum counts stepping only, so the whole run takes longer than
// that.
BENCHMARK(BM_EngineLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawBulletLevelStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Needs both figures, since the last line divides one by the other.
  if (g_engine.microsecondsPerStep > 0 && g_raw.microsecondsPerStep > 0) {
    std::printf("\nlevel step (55 ragdoll bodies, 55 joints, bed, floor), %d steps:\n", kSteps);
    std::printf("  engine PhysicsWorld::Step   %8.1f us/step  (%.2f engine allocations/step)\n",
                g_engine.microsecondsPerStep, g_engine.allocationsPerStep);
    std::printf("  raw Bullet, same bodies     %8.1f us/step  (reference)\n", g_raw.microsecondsPerStep);
    std::printf("  engine / raw                %8.2f\n", g_engine.microsecondsPerStep / g_raw.microsecondsPerStep);
  }
  return 0;
}
