// Heap allocations of the level's feedback once warmed up: level 1 of the
// real content in the offscreen loop, every body held still, one blow that
// costs the partner health every frame (a flash, a spark burst from the pool,
// the rate-limited shake and light pulse). Counted at the malloc level over N
// frames with blows after a warm-up with blows, beside N frames of the same
// level without blows (the reference: what the level's frames cost anyway).
// The partners' own attacks are switched off, so only the blows differ.
//
// DUVETTA_BENCH_ALLOC_SITES=1 prints where the project's own code allocated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/physics/components.h"
#include "engine/platform/main_loop.h"
#include "game/characters/character.h"
#include "game/characters/partner_body.h"
#include "game/control/player_movement.h"
#include "game/game.h"

using namespace duvetta;

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kFrames = 240;  // N

// Strikes the partner once a frame (until the blows stop), and takes the census.
class BlowProbe : public Component {
 public:
  static void Describe(TypeBuilder<BlowProbe>&) {}
  int frame = 0;
  AllocationCensus withBlows, withoutBlows;
  int blows = 0;
  void Update() override {
    if (frame == 0) Setup();
    const bool striking = frame < kWarmUpFrames + kFrames;
    if (frame == kWarmUpFrames) StartAllocationCensus();
    if (frame == kWarmUpFrames + kFrames) {
      withBlows = AllocationCensusSoFar();
      StopAllocationCensus();
      if (std::getenv("DUVETTA_BENCH_ALLOC_SITES")) PrintOwnAllocationSites();  // the next census starts afresh
    }
    // The effects of the last blows die out before the reference is taken.
    if (frame == kWarmUpFrames + kFrames + 60) StartAllocationCensus();
    if (frame == kWarmUpFrames + 2 * kFrames + 60) {
      withoutBlows = AllocationCensusSoFar();
      StopAllocationCensus();
    }
    if (striking && !parts_.empty()) Strike(*parts_[size_t(frame) % parts_.size()]);
    ++frame;
  }

 private:
  void Setup() {
    for (Character* c : FindObjectsOfType<Character>()) (c->IsPlayer() ? player_ : partner_) = c;
    if (!player_ || !partner_) return;
    PlayerMovementBase::SendStartMovesEvent();
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>()) body->SetKinematic(true);
    // The partners' attacks would run their own routines beside the blows: they rest here.
    for (PartnerBodyController* attacks : FindObjectsOfType<PartnerBodyController>()) {
      attacks->StopAllRoutines();
      attacks->SetEnabled(false);
    }
    partner_->GetComponentsInChildren(parts_);
  }
  void Strike(CharacterBodyPart& part) {
    CharacterBodyPart& hips = *player_->HipsBone();
    const ContactPoint contact{part.GetTransform().Position(), {0, 1, 0}, 0, 6};
    Collision collision;
    collision.gameObject = &hips.GetGameObject();
    collision.transform = &hips.GetTransform();
    collision.rigidbody = hips.Rigidbody();
    collision.contacts = std::span<const ContactPoint>(&contact, 1);
    collision.impulse = Vector3{0, 6, 0};
    part.OnCollisionEnter(collision);
    ++blows;
  }
  Character* player_ = nullptr;
  Character* partner_ = nullptr;
  std::vector<CharacterBodyPart*> parts_;
};

AllocationCensus g_with, g_without;

void BM_FeedbackAllocations(benchmark::State& state) {
  for (auto _ : state) {
    Runtime rt;
    if (!InstallGame(rt, DUVETTA_CONTENT_DIR)) {
      state.SkipWithError("the content did not install");
      return;
    }
    rt.Scenes().LoadSceneNow(0);
    rt.RunFrames(3);  // the start scene loads level 1
    // A health no run of blows brings down, so every blow costs a point.
    auto* probe = GameObject::Create("BlowProbe")->AddComponent<BlowProbe>();
    if (const HealthControllerPtr& health = Character::GetHealthController()) health->GetDamage(-100000);
    LoopOptions loop;
    loop.width = 720;
    loop.height = 1280;
    loop.frames = kWarmUpFrames + 2 * kFrames + 61;
    if (RunOffscreen(rt, loop) != 0) state.SkipWithError("the run failed");
    g_with = probe->withBlows;
    g_without = probe->withoutBlows;
  }
  state.counters["own_with_blows"] = double(g_with.own) / kFrames;
  state.counters["own_without_blows"] = double(g_without.own) / kFrames;
}
BENCHMARK(BM_FeedbackAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("heap allocations of level 1 frames with a blow every frame (malloc level, after %d warm-up frames):\n",
              kWarmUpFrames);
  std::printf("  own code: %lld in %d frames with blows, %lld in %d frames without (reference)%s\n", g_with.own,
              kFrames, g_without.own, kFrames, g_with.own <= g_without.own ? "" : "  ** blows allocate **");
  std::printf("  Bullet: %lld with, %lld without; GL driver and system: %lld with, %lld without\n", g_with.bullet,
              g_without.bullet, g_with.other, g_without.other);
  benchmark::Shutdown();
  return 0;
}
