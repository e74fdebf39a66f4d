/*
 * Prepares the device at start-up, turns the debug switches into stored keys and opens the
 * player's current level. Awake makes the object outlast scene changes; Start writes the keys,
 * settles any unpaid reward and then loads the level. An instance created inside a level stops
 * after the keys, so the running scene is not replaced.
 */
#include "game/level/loader.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/level_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/level/level_manager.h"

namespace duvetta {

void Loader::Describe(TypeBuilder<Loader>& t) {
  t.Field("showScrollLevelButton", &Loader::showScrollLevelButton);
  t.Field("showHideUIButton", &Loader::showHideUIButton);
  t.Field("showGlimwiseButton", &Loader::showGlimwiseButton);
  t.Field("showChooseCharAndLocButton", &Loader::showChooseCharAndLocButton);
  t.Field("showResetPlayerConfigsButton", &Loader::showResetPlayerConfigsButton);
}

void Loader::Awake() {
  if (const std::function<void()>& keepAwake = KeepScreenAwake()) keepAwake();
  Input::SetMultiTouchEnabled(false);
  DontDestroyOnLoad(GetGameObject());
}

void Loader::Start() {
  Haptics::SetEnabled(true);
  // Has to precede the table below, which copies the switch values when it is built.
  if (DebugBuild()) showScrollLevelButton = true;
  const std::pair<bool, const char*> switches[] = {
      {showScrollLevelButton, PrefsNames::DEBUG_SCROLL_LEVELS},
      {showHideUIButton, PrefsNames::DEBUG_HIDE_UI},
      {showGlimwiseButton, PrefsNames::DEBUG_GLIMWISE},
      {showChooseCharAndLocButton, PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC},
      {showResetPlayerConfigsButton, PrefsNames::DEBUG_RESET_PLAYER_CONFGIS},
  };
  // A switch that is off deletes its key, so a 1 stored by an earlier run does not linger.
  for (const auto& [on, key] : switches) {
    if (on)
      Prefs::SetInt(key, 1);
    else
      Prefs::DeleteKey(key);
  }
  if (isCreatedOnLevel) return;
  // The payment is made before the level scene is requested, so the level opens with the money
  // already added.
  LevelManager::PayUnpaidReward();
  LoadNextLevel();
}

void Loader::LoadNextLevel() {
  LevelOrder* order = LevelOrder::Instance();
  if (!order) {
    Log::Error("LevelOrder asset is missing: no level scene is loaded", this);
    return;
  }
  BaseLevelConfig* config = order->GetLevelConfig(SaveManager::LevelForPlayer());
  if (!config) return;
  Runtime::Current().Scenes().LoadScene(config->Scene());
}

}  // namespace duvetta
