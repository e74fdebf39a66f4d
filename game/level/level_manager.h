// The level's spine, one per level scene (the current LevelFlow while it lives): picks the configuration, creates
// the rule and its modifiers, has the characters set up, publishes the
// level's shared data, starts the level on the first move, checks the win
// every physics step and ends the level exactly once.
//
// A level starts once: the first move starts it unless the play button
// already did (LEVEL_START is raised once per level either way).
//
// Lifetime: lives and dies with its level scene. Its subscriptions:
// SHARED_DATA_REQUEST from creation, LEVEL_START / LEVEL_FAIL / LEVEL_DONE /
// PLAYER_START_MOVE from enabling; all of them end when it is destroyed.
// levelRestarted and RewardForLevel are class-wide (per run). The manager must
// be created before any other component of its scene asks for the shared data
// (author it first). Main thread only.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/data/level_flow.h"
#include "game/data/level_rules.h"
#include "game/framework/run_state.h"
#include "game/framework/shared_data.h"
#include "game/framework/singleton.h"

namespace duvetta {

class BaseLevelConfig;

class LevelManager : public Singleton<LevelManager>, public SharedDataProvider, public LevelFlow {
 public:
  // True while the level is a replay started by the restart button (mirrors "LEVEL_RESTARTED").
  static bool& levelRestarted() { return LevelFlow::levelRestarted(); }
  // Money earned by the level that ended last: the reward after a win, 0 after a failure.
  static int& RewardForLevel() { return RunState<Slot>().RewardForLevel; }
  // Sets levelRestarted and stores it under "LEVEL_RESTARTED" as 1 or 0.
  static void SetLevelRestartedState(bool restarted);
  // The reward of a won level is also kept under this key until it is paid, so that a run
  // killed on the win window loses none of it: the next start pays it.
  static constexpr const char* UNPAID_LEVEL_REWARD = "UNPAID_LEVEL_REWARD";
  // The next-level button: pays RewardForLevel (the money display counts up) and drops the
  // unpaid reward; the store reaches the disk.
  static void PayRewardForLevel();
  // Start-up: pays a reward that a run won but never paid (killed before the button), once.
  static void PayUnpaidReward();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void PhysicsUpdate() override;
  void OnDestroy() override;
  void OnQuit() override;

  BaseLevelRules* LevelRules() const override { return _LevelRules.Get(); }
  BaseLevelConfig* LevelConfig() const override { return levelConfig; }
  // The rule's progress record (null without a rule).
  BaseLevelProgressInfo* GetLevelProgressInfo() const override;

  // Ends the level once: a win records the reward and advances and saves the level
  // number, then raises LEVEL_DONE; a failure sets the reward to 0 and raises LEVEL_FAIL.
  // Either way the store reaches the disk before the event. Later calls do nothing.
  void SetLevelEnd(bool win) override;
  bool LevelEndSet() const { return levelEndSet; }

  void OnLevelStart();
  void OnLevelEnd();

 private:
  struct Slot {
    int RewardForLevel = 0;
  };
  void CreateRules();
  void CreateLevelData();

  BaseLevelConfig* levelConfig = nullptr;
  Handle<BaseLevelRules> _LevelRules;
  bool levelEndSet = false;
  bool levelStarted = false;  // LEVEL_START was raised in this level
};

}  // namespace duvetta
