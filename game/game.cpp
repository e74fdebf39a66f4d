/*
 * Joins the engine, the game's types and the content into a run that can be played. InstallGame
 * registers the types, points the run's AssetDatabase at the content, and fills the hooks through
 * which other code reaches assets, the player's level and the marker canvas. It finishes by
 * loading the physics settings and the build list. PlayOnlyLevelConfig works on a run installed
 * this way and narrows its level order to one entry.
 */
#include "game/game.h"

#include "engine/assets/assets.h"
#include "engine/physics/components.h"
#include "engine/platform/engine_types.h"
#include "engine/ui/ui.h"
#include "game/camera/highlight.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/framework/event_components.h"
#include "game/framework/singleton.h"
#include "game/ui/level_hud.h"

namespace duvetta {

// Each folder's own list (its types.cpp), from the lowest floor up.
void RegisterGameFrameworkTypes(TypeRegistry& types);
void RegisterGameDataTypes(TypeRegistry& types);
void RegisterGameAudioTypes(TypeRegistry& types);
void RegisterGameCameraTypes(TypeRegistry& types);
void RegisterGameCharactersTypes(TypeRegistry& types);
void RegisterGameControlTypes(TypeRegistry& types);
void RegisterGameEnvironmentTypes(TypeRegistry& types);
void RegisterGameRulesTypes(TypeRegistry& types);
void RegisterGameLevelTypes(TypeRegistry& types);
void RegisterGameUiTypes(TypeRegistry& types);
void RegisterGameFeedbackTypes(TypeRegistry& types);
void RegisterGameMetaTypes(TypeRegistry& types);
void RegisterGamePublisherTypes(TypeRegistry& types);
void RegisterGameDebugTypes(TypeRegistry& types);

void RegisterGameTypes(TypeRegistry& types) {
  RegisterEngineTypes(types);
  RegisterGameFrameworkTypes(types);
  RegisterGameDataTypes(types);
  RegisterGameAudioTypes(types);
  RegisterGameCameraTypes(types);
  RegisterGameCharactersTypes(types);
  RegisterGameControlTypes(types);
  RegisterGameEnvironmentTypes(types);
  RegisterGameRulesTypes(types);
  RegisterGameLevelTypes(types);
  RegisterGameUiTypes(types);
  RegisterGameFeedbackTypes(types);
  RegisterGameMetaTypes(types);
  RegisterGamePublisherTypes(types);
  RegisterGameDebugTypes(types);
}

bool InstallGame(Runtime& runtime, const std::filesystem::path& contentRoot) {
  RegisterGameTypes(TypeRegistry::Global());
  AssetDatabase& assets = runtime.Get<AssetDatabase>();
  // Has to come before the loads below, which look for their content under this root.
  assets.SetRoot(contentRoot);
  // The hook keeps a reference to this run's database, not a copy, and is itself stored per run.
  ConfigAssetLoader() = [&assets](const std::string& shortName) { return assets.LoadByName(shortName); };
  // The save data is asked on each call, so a level reached later in the run is seen.
  EnableOnLevel::LevelForPlayerSource() = [] { return SaveManager::LevelForPlayer(); };
  // The controller passes a plain Component, and the cast recovers the canvas type. A component of
  // another kind is ignored.
  MarkPlayerController::SetTargetBone() = [](Component& markCanvas, Transform* bone) {
    if (auto* canvas = dynamic_cast<MarkPlayerCanvas*>(&markCanvas)) canvas->SetTargetBone(bone);
  };
  // The interface takes touches from the first frame on (made on first use, it would miss the
  // press that made it).
  runtime.Get<EventSystem>();
  assets.Load<PhysicsSettings>();  // layer names, collision matrix, queries and triggers: applied as it loads
  // The result reports the build list alone.
  return assets.InstallBuildList("build.json");
}

bool InstallGame(Runtime& runtime) { return InstallGame(runtime, AssetDatabase::DefaultRoot()); }

bool PlayOnlyLevelConfig(const std::string& name) {
  AssetDatabase& assets = Runtime::Current().Get<AssetDatabase>();
  // A slash decides how the name is read: Truck_01 is looked up by name among level
  // configurations, levels/Truck_01 is loaded as a path. The cast gives null both for a missing
  // asset and for one of another type.
  auto* config = dynamic_cast<BaseLevelConfig*>(name.find('/') == std::string::npos
                                                    ? assets.LoadByName(name, TypeRegistry::Of<BaseLevelConfig>())
                                                    : assets.LoadPath(name));
  if (!config) return false;
  LevelOrder* order = LevelOrder::Instance();
  order->_levelConfigs = {config};
  // Set together with the list, because a larger number left from a longer order would point past
  // the single entry.
  order->levelToStartOnSecondLap = 1;
  return true;
}

}  // namespace duvetta
