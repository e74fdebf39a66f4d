// The running level as the pieces of play see it: its configuration, its
// rule and progress, and the one way to end it.
//
// The level manager (on the level floor above) is the implementation: it
// becomes the current flow when it wakes and stops being it when destroyed,
// so characters, control and environment reach the level without naming the
// floor that assembles it. Current() is null outside a level scene.
//
// levelRestarted is class-wide (per run): true while the level is a replay
// started by the restart button. Main thread only.
#pragma once

#include "game/framework/run_state.h"

namespace duvetta {

class BaseLevelConfig;
class BaseLevelRules;
class BaseLevelProgressInfo;

class LevelFlow {
 public:
  // The level being played, or null.
  static LevelFlow* Current() { return Slots().current; }
  // True while the level is a replay started by the restart button (mirrors "LEVEL_RESTARTED").
  static bool& levelRestarted() { return Slots().levelRestarted; }

  virtual BaseLevelConfig* LevelConfig() const = 0;
  virtual BaseLevelRules* LevelRules() const = 0;
  // The rule's progress record (null without a rule).
  virtual BaseLevelProgressInfo* GetLevelProgressInfo() const = 0;
  // Ends the level once (a win or a failure); later calls do nothing.
  virtual void SetLevelEnd(bool win) = 0;

 protected:
  ~LevelFlow() = default;
  void BecomeCurrent() { Slots().current = this; }
  void StopBeingCurrent() {
    if (Slots().current == this) Slots().current = nullptr;
  }

 private:
  struct Slot {
    LevelFlow* current = nullptr;
    bool levelRestarted = false;
  };
  static Slot& Slots() { return RunState<Slot>(); }
};

}  // namespace duvetta
