/*
 * Supplies one shuffle generator per run and derives scene names from the build list. Both read
 * Runtime::Current(), so a current runtime has to exist before they are used.
 */
#include "game/framework/utilities.h"

#include <chrono>

#include "engine/core/runtime.h"
#include "game/framework/run_state.h"
#include "game/framework/singleton.h"

namespace duvetta {

namespace {
struct ShuffleRngSlot {
  RandomSource random;
  // Runs on the first rng() call of a run, which settles the sequence from then on. A seed option
  // of 0 selects the clock, so the shuffles then differ from run to run.
  ShuffleRngSlot() {
    uint64_t seed = Runtime::Current().Options().seed;
    if (seed == 0)
      seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    else
      seed ^= 0xA5A5A5A55A5A5A5Aull;  // a stream of its own, apart from the runtime's
    random.Seed(seed);
  }
};
}  // namespace

RandomSource& ListExtention::rng() { return RunState<ShuffleRngSlot>().random; }

void EnumExtensions::ReportUnregistered(const std::type_info& type) {
  Log::Error("enumeration " + QualifiedTypeName(type) + " has no registered names; GetEnumValues returns none");
}

std::string ScenesDropdown::SceneNameFromPath(const std::string& path) {
  size_t slash = path.rfind('/');
  // Folders are cut before the extension, so a dot in a folder name does no harm: a.b/Main gives
  // Main, and levels/Truck_01.scene gives Truck_01.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ScenesDropdown::GetSceneNameFromIndex(int BuildIndex) {
  const auto& list = Runtime::Current().Scenes().BuildList();
  if (BuildIndex < 0 || BuildIndex >= int(list.size())) {
    Log::Error("scene index " + std::to_string(BuildIndex) + " is outside the build list (" +
               std::to_string(list.size()) + " scenes)");
    return {};
  }
  return SceneNameFromPath(list[size_t(BuildIndex)].name);
}

std::vector<std::string> ScenesDropdown::GetScenesInBuildSettings() {
  std::vector<std::string> names;
  int count = Runtime::Current().Scenes().BuildListSize();
  // Entry 0 of the result is build index 1. A build list of zero or one scene gives an empty
  // result.
  for (int i = 1; i < count; ++i) names.push_back(GetSceneNameFromIndex(i));
  return names;
}

}  // namespace duvetta
