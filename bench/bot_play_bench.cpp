// The cost of a physics step over a whole level of bot play, headless: the
// autoplay bot plays each level of the campaign from its start to its end (won,
// lost, or the time limit) as `--headless --autoplay` does, and every frame is
// timed. What bodies pile up during a level (partners jumping on, props thrown
// off) shows as the last second costing more than the first.
//
// Per level it prints, for the first and the last second of play: wall
// microseconds per physics step (the whole frame, game and physics, divided by
// its steps), the bodies in the world and awake, and per step the pairs the
// narrowphase tested and the tests that went on to the penetration-depth
// solver (EPA). The target: the last second within 1.2 times the first.
//
// Options: --level=N (a level number, repeatable; default every level of the
// order), --repeat=R (play each level R times, the same game each time, and
// keep each second's fastest time; default 3), --seed=S (the bot's seed, 1),
// --allocations (instead of the times: the heap allocations a frame of play
// makes from the second second on, by whose code asked: the project's, target
// 0, Bullet's, the rest's; DUVETTA_BENCH_ALLOC_SITES=1 prints the project's
// sites, see alloc_counter.h), --screenshot=FILE.png --at=S (instead: play the
// first level given offscreen at 720x1280 and write the frame S seconds in;
// --no-freeze keeps failed characters from freezing, to compare the picture).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/platform/main_loop.h"
#include "game/autoplay/autoplay.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/game.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"

namespace {

using namespace duvetta;

constexpr double kFrameSeconds = 1.0 / 60;  // the headless loop's frame
constexpr double kLevelSeconds = 90;        // the bot's time limit

// The step costs, read after every physics step (ordered after the physics system).
struct CostProbe final : System {
  int Order() const override { return 1 << 20; }
  void PhysicsStep() override {
    const PhysicsWorld::StepCost c = Physics::World().LastStepCost();
    ++steps;
    pairTests += c.pairTests;
    depthTests += c.depthTests;
    awake += c.awakeBodies;
  }
  int64_t steps = 0, pairTests = 0, depthTests = 0, awake = 0;
};

// One second of play.
struct Second {
  double wallSeconds = 0;
  int64_t steps = 0, pairTests = 0, depthTests = 0, awake = 0;
  int bodies = 0;
  double MicrosecondsPerStep() const { return steps ? wallSeconds / double(steps) * 1e6 : 0; }
  double PerStep(int64_t n) const { return steps ? double(n) / double(steps) : 0; }
};

struct LevelPlay {
  int level = 0;
  std::string name, result;
  std::vector<Second> seconds;
  AllocationCensus allocations;  // from the second second on, when counted
  int64_t countedFrames = 0;
};

LevelPlay PlayLevel(int level, uint64_t seed, bool countAllocations = false) {
  Runtime rt(RuntimeOptions{.seed = seed});
  InstallGame(rt, DUVETTA_CONTENT_DIR);
  Input::SetScreenSize({720, 1280});
  CostProbe& probe = rt.Get<CostProbe>();
  SaveManager::savedData().LevelForPlayer = level;
  LevelManager::SetLevelRestartedState(false);
  rt.Scenes().LoadSceneNow(0);
  for (int i = 0; i < 30 && !LevelManager::Instance(); ++i) rt.Frame(kFrameSeconds);

  LevelPlay play;
  play.level = level;
  LevelManager* manager = LevelManager::Instance();
  if (manager && manager->LevelConfig()) play.name = manager->LevelConfig()->AssetName();
  AutoplayBot bot(seed * 1000003u + uint64_t(level));
  std::string outcome;
  int listener = 0;
  EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_DONE, [&] {
    if (outcome.empty()) outcome = "won";
  });
  EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_FAIL, [&] {
    if (outcome.empty()) outcome = "lost";
  });
  const int64_t frames = int64_t(kLevelSeconds / kFrameSeconds);
  const int framesPerSecond = int(1 / kFrameSeconds + 0.5);
  play.seconds.reserve(size_t(kLevelSeconds) + 1);  // the bench's own storage stays out of the census
  for (int64_t frame = 0; outcome.empty() && manager && frame < frames; ++frame) {
    if (frame % framesPerSecond == 0) play.seconds.emplace_back();
    Second& s = play.seconds.back();
    const CostProbe before = probe;
    if (countAllocations && frame == framesPerSecond) StartAllocationCensus();
    if (countAllocations && frame >= framesPerSecond) ++play.countedFrames;
    bot.Think();
    const auto t0 = std::chrono::steady_clock::now();
    rt.Frame(kFrameSeconds);
    s.wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    s.steps += probe.steps - before.steps;
    s.pairTests += probe.pairTests - before.pairTests;
    s.depthTests += probe.depthTests - before.depthTests;
    s.awake += probe.awake - before.awake;
    s.bodies = Physics::World().BodyCount();
  }
  if (countAllocations && play.countedFrames > 0) {
    play.allocations = AllocationCensusSoFar();
    StopAllocationCensus();
    if (std::getenv("DUVETTA_BENCH_ALLOC_SITES")) PrintOwnAllocationSites();
  }
  bot.Release();
  EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_FAIL);
  play.result = outcome.empty() ? "timeout" : outcome;
  // A last second of only a few frames says little: fold it into the one before.
  if (play.seconds.size() > 2 && play.seconds.back().steps < 25) {
    Second last = play.seconds.back();
    play.seconds.pop_back();
    Second& s = play.seconds.back();
    s.wallSeconds += last.wallSeconds;
    s.steps += last.steps;
    s.pairTests += last.pairTests;
    s.depthTests += last.depthTests;
    s.awake += last.awake;
    s.bodies = last.bodies;
  }
  return play;
}

// The step cost ratio (last second / first second) each level had before bodies were retired.
struct Before {
  const char* name;
  double ratio;
};
constexpr Before kBefore[] = {
#include "bench/bot_play_before.inc"
};

double BeforeRatio(const std::string& name) {
  for (const Before& b : kBefore)
    if (name == b.name) return b.ratio;
  return 0;
}

}  // namespace

// Plays the level offscreen with the bot and writes the frame `seconds` into play.
int Screenshot(int level, uint64_t seed, const std::string& path, double seconds, bool freeze) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Runtime rt(RuntimeOptions{.seed = seed});
  InstallGame(rt, DUVETTA_CONTENT_DIR);
  SaveManager::savedData().LevelForPlayer = level;
  LevelManager::SetLevelRestartedState(false);
  rt.Scenes().LoadSceneNow(0);
  LoopOptions loop;
  loop.width = 720;
  loop.height = 1280;
  const int code = RunOffscreenScript(rt, loop, [&](OffscreenDriver& driver) {
    for (int i = 0; i < 30 && !LevelManager::Instance(); ++i) driver.runFrames(1);
    AutoplayBot bot(seed * 1000003u + uint64_t(level));
    const int frames = int(seconds / kFrameSeconds);
    for (int frame = 0; frame < frames && !driver.stopped; ++frame) {
      if (!freeze)
        for (FreezeWhenSettled* f : FindObjectsOfType<FreezeWhenSettled>()) Destroy(f);
      bot.Think();
      driver.runFrames(1);
    }
    return driver.savePng(path) ? 0 : 1;
  });
  rt.Quit();
  return code;
}

int main(int argc, char** argv) {
  std::vector<int> levels;
  std::string screenshot;
  double at = 20;
  bool freeze = true;
  int repeat = 3;
  uint64_t seed = 1;
  bool allocations = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--allocations") == 0) {
      allocations = true;
      continue;
    }
    if (std::strncmp(argv[i], "--screenshot=", 13) == 0) {
      screenshot = argv[i] + 13;
      continue;
    }
    if (std::strncmp(argv[i], "--at=", 5) == 0) {
      at = std::atof(argv[i] + 5);
      continue;
    }
    if (std::strcmp(argv[i], "--no-freeze") == 0) {
      freeze = false;
      continue;
    }
    if (std::strncmp(argv[i], "--level=", 8) == 0)
      levels.push_back(std::atoi(argv[i] + 8));
    else if (std::strncmp(argv[i], "--repeat=", 9) == 0)
      repeat = std::max(1, std::atoi(argv[i] + 9));
    else if (std::strncmp(argv[i], "--seed=", 7) == 0)
      seed = std::strtoull(argv[i] + 7, nullptr, 10);
    else {
      std::fprintf(stderr,
                   "usage: %s [--level=N]... [--repeat=R] [--seed=S] [--allocations]\n"
                   "       %s --level=N --screenshot=FILE.png [--at=S] [--no-freeze]\n",
                   argv[0], argv[0]);
      return 2;
    }
  }
  if (!screenshot.empty()) return Screenshot(levels.empty() ? 1 : levels.front(), seed, screenshot, at, freeze);
  if (levels.empty()) {
    Runtime rt;
    InstallGame(rt, DUVETTA_CONTENT_DIR);
    const LevelOrder* order = LevelOrder::Instance();
    for (int n = 1; order && n <= int(order->LevelConfigs().size()); ++n) levels.push_back(n);
  }
  if (allocations) {
    std::printf(
        "Heap allocations a frame of bot play, headless (malloc level, from the second second of each level):\n");
    std::printf("%-5s %-18s %-7s %7s | %9s %9s | %9s %9s\n", "level", "config", "result", "frames", "own", "(target 0)",
                "Bullet", "other");
    long long own = 0;
    for (int level : levels) {
      const LevelPlay play = PlayLevel(level, seed, true);
      if (play.countedFrames == 0) continue;
      const double n = double(play.countedFrames);
      own += play.allocations.own;
      std::printf("%-5d %-18s %-7s %7lld | %9.3f %9s | %9.3f %9.3f\n", play.level, play.name.c_str(),
                  play.result.c_str(), static_cast<long long>(play.countedFrames), double(play.allocations.own) / n,
                  play.allocations.own == 0 ? "" : "over", double(play.allocations.bullet) / n,
                  double(play.allocations.other) / n);
    }
    std::printf("\nproject code: %lld allocations in all (target 0)\n", own);
    return 0;
  }
  std::printf(
      "Bot play, headless, seed %llu, each second's fastest of %d runs; us per physics step (whole frame),\n"
      "per step: pairs tested by the narrowphase, of them through EPA. First second -> last second.\n\n",
      static_cast<unsigned long long>(seed), repeat);
  std::printf("%-5s %-18s %-7s %5s | %8s %8s %6s %6s | %7s %7s | %6s %6s | %5s %5s | %6s %6s\n", "level", "config",
              "result", "secs", "us first", "us last", "ratio", "before", "bodies", "", "awake", "", "pairs", "", "EPA",
              "");
  int over = 0;
  for (int level : levels) {
    LevelPlay best;
    for (int r = 0; r < repeat; ++r) {
      LevelPlay play = PlayLevel(level, seed);
      if (r == 0) {
        best = play;
        continue;
      }
      for (size_t s = 0; s < std::min(best.seconds.size(), play.seconds.size()); ++s)
        best.seconds[s].wallSeconds = std::min(best.seconds[s].wallSeconds, play.seconds[s].wallSeconds);
    }
    if (best.seconds.empty()) continue;
    const Second& first = best.seconds.front();
    const Second& last = best.seconds.back();
    const double ratio = first.MicrosecondsPerStep() > 0 ? last.MicrosecondsPerStep() / first.MicrosecondsPerStep() : 0;
    if (ratio > 1.2) ++over;
    const double before = BeforeRatio(best.name);
    std::printf("%-5d %-18s %-7s %5zu | %8.0f %8.0f %6.2f %6s | %7d %7d | %6.0f %6.0f | %5.0f %5.0f | %6.1f %6.1f\n",
                best.level, best.name.c_str(), best.result.c_str(), best.seconds.size(), first.MicrosecondsPerStep(),
                last.MicrosecondsPerStep(), ratio, before > 0 ? std::to_string(before).substr(0, 4).c_str() : "-",
                first.bodies, last.bodies, first.PerStep(first.awake), last.PerStep(last.awake),
                first.PerStep(first.pairTests), last.PerStep(last.pairTests), first.PerStep(first.depthTests),
                last.PerStep(last.depthTests));
  }
  std::printf("\n%d of %zu levels cost more than 1.2 times their first second in their last (target 0)\n", over,
              levels.size());
  return 0;
}
