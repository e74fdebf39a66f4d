// The start scene's loader: prepares the device and the debug switches, then
// loads the scene of the player's current level.
//
// It survives scene loads (it stays for the run once created). When a level
// scene runs without the start scene, Instance() creates one on demand; that
// one writes the debug keys from its defaults but loads nothing. Main thread only.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"
#include "game/framework/singleton.h"

namespace duvetta {

class Loader : public Singleton<Loader>, public AutoCreateSingeltonAttribute {
 public:
  static void Describe(TypeBuilder<Loader>& t);

  // Keeps the screen from dimming or sleeping; the app installs it where a window exists
  // (per run; nothing is done while it is empty, as when running headless).
  static std::function<void()>& KeepScreenAwake() { return RunState<Slot>().keepScreenAwake; }
  // A test build (the app's --debug, per run): the loader offers the level buttons (and the
  // control switch shown with them) whatever its own switch says. A player build leaves the
  // switches as the start scene has them, all off.
  static bool& DebugBuild() { return RunState<Slot>().debugBuild; }

  void Awake() override;
  void Start() override;
  // Loads the scene of LevelOrder::GetLevelConfig(SaveManager::LevelForPlayer()) in place of the current scenes.
  void LoadNextLevel();

  // Debug switches, each selecting whether a debug button is offered.
  bool showScrollLevelButton = true;
  bool showHideUIButton = false;
  bool showGlimwiseButton = false;
  bool showChooseCharAndLocButton = false;
  bool showResetPlayerConfigsButton = false;

 private:
  struct Slot {
    std::function<void()> keepScreenAwake;
    bool debugBuild = false;
  };
};

}  // namespace duvetta
