// Raising an event with 10 listeners (components, as in the game) against the
// reference: a plain loop over 10 std::function calls doing the same work.
// Prints the cost per raise beside the reference, the ratio (target within
// 2x) and heap allocations per raise (target 0).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/core.h"
#include "game/framework/event_bus.h"
#include "game/game.h"

namespace {

using namespace duvetta;

constexpr int kListeners = 10;

class Listener : public Component {};

// Each pass over the ten listeners adds 0 + 1 + ... + 9 = 45 here, in the plain loop and in both
// raise benchmarks, so the timings differ by how the calls are reached and not by their work.
int g_sink = 0;

void BM_PlainStdFunctionLoop(benchmark::State& state) {
  std::vector<std::function<void()>> calls;
  for (int i = 0; i < kListeners; ++i) calls.emplace_back([i] { g_sink += i; });
  for (auto _ : state) {
    for (auto& call : calls) call();
    benchmark::ClobberMemory();
  }
  // One item is a pass over all ten calls, which matches one raise in the benchmarks below.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStdFunctionLoop)->Repetitions(5);

void BM_RaiseTenListeners(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < kListeners; ++i) {
    Listener* l = GameObject::Create("listener")->AddComponent<Listener>();
    EventisObjectExtension::Subscribe(l, EventID::LEVEL_START, [i] { g_sink += i; });
  }
  // Other identifiers in the map, as in a level.
  for (const std::string& name : EventID::GetAllEventsNames())
    EventisObjectExtension::Subscribe(GameObject::Create("other"), name + "_other", [] {});
  // One raise runs before the counter is read, so whatever only a first raise allocates stays out
  // of the per-raise figure, as do the subscriptions above.
  EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
  long long before = AllocationCount();
  for (auto _ : state) {
    EventisObjectExtension::OnEvent(nullptr, EventID::LEVEL_START);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] = double(AllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaiseTenListeners)->Repetitions(5);

void BM_RaiseTenListenersWithPayload(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < kListeners; ++i) {
    Listener* l = GameObject::Create("listener")->AddComponent<Listener>();
    EventisObjectExtension::Subscribe<bool>(l, EventID::PLAYER_MONEY_CHANGED,
                                            [i](const bool& b) { g_sink += b ? i : 0; });
  }
  long long before = AllocationCount();
  // With true the listeners take the i branch, keeping the sum at 45 as in the plain loop.
  bool animated = true;
  for (auto _ : state) {
    EventisObjectExtension::OnEvent(nullptr, EventID::PLAYER_MONEY_CHANGED, animated);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_raise"] = double(AllocationCount() - before) / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaiseTenListenersWithPayload)->Repetitions(5);

// Collects ns per iteration so the summary can print the ratio.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Both maps are keyed by the bare function name, which main looks up with the same strings;
  // renaming a benchmark means changing them there too.
  std::map<std::string, double> nsPerIteration;
  std::map<std::string, double> allocs;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The best of the repetitions: the figure least disturbed by other work on the machine.
    for (const Run& run : runs) {
      // Repetitions adds aggregate rows such as the standard deviation; taken as a time, that
      // small value could win the minimum below.
      if (run.iterations == 0 || run.run_type == Run::RT_Aggregate) continue;
      std::string name = run.run_name.function_name;
      // The time comes in the benchmark's own unit, which is nanoseconds only while no Unit() is
      // set on the registrations above.
      double ns = run.GetAdjustedRealTime();
      // The count check comes first because operator[] would insert 0 for a new name, and no time
      // is below that.
      if (!nsPerIteration.count(name) || ns < nsPerIteration[name]) nsPerIteration[name] = ns;
      // Unlike the time, the allocation figure is overwritten by each repetition, so the last one
      // stands.
      if (auto it = run.counters.find("allocs_per_raise"); it != run.counters.end()) allocs[name] = it->second.value;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  duvetta::RegisterGameTypes(duvetta::TypeRegistry::Global());
  benchmark::Initialize(&argc, argv);
  std::printf(
      "figures: best of 5 repetitions\ntargets: raise with 10 listeners within 2x of 10 plain std::function calls; "
      "allocs_per_raise = 0\n");
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // If a filter left the plain loop out, this lookup yields 0 and the loop below prints no ratio.
  // With 20 ns here and a raise of 30 ns, the ratio printed is 1.50x.
  double plain = reporter.nsPerIteration["BM_PlainStdFunctionLoop"];
  for (const char* name : {"BM_RaiseTenListeners", "BM_RaiseTenListenersWithPayload"}) {
    if (!reporter.nsPerIteration.count(name) || plain <= 0) continue;
    double raise = reporter.nsPerIteration[name];
    std::printf(
        "%-34s %7.1f ns per raise | plain loop %6.1f ns | ratio %.2fx (target <= 2.00) | allocs/raise %.0f (target "
        "0)\n",
        name, raise, plain, raise / plain, reporter.allocs[name]);
  }
  benchmark::Shutdown();
  return 0;
}
