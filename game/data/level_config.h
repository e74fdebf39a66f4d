// The level configurations, their order, the game-mode configurations and
// the game-wide settings.
//
// All of them are configuration assets: loaded once from the resource folder
// and kept for the run. Only the cyclic cursors of a level configuration and
// the level order's one-shot scene override change at run time; neither is
// stored. LevelOrder and OtherSettingsSO are reached through Instance() (by
// their short names). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/data/character_type.h"
#include "game/data/level_rules.h"
#include "game/data/partner_params.h"
#include "game/data/rules_info.h"
#include "game/framework/singleton.h"

namespace duvetta {

class PlayerConfig;

// One asset per game mode; each rules template names its mode as ruleConfig.
class BaseGameModeConfig : public Asset {
 public:
  static void Describe(TypeBuilder<BaseGameModeConfig>& t);
  ~BaseGameModeConfig() override = 0;

  const std::string& TutorialText() const { return tutorialText; }
  const std::vector<std::string>& GetAllowedScenes() const { return allowedScenes; }
  const std::vector<Handle<RuleModifierBase>>& GetAllowedModifiers() const { return allowedModifiers; }
  // Names of the build list's scenes from index 1 on.
  static std::vector<std::string> GetScenesInBuildSettingsNames();

 protected:
  std::string tutorialText;                                // the mode's goal text
  std::vector<std::string> allowedScenes;                  // scenes the mode's levels may use
  std::vector<Handle<RuleModifierBase>> allowedModifiers;  // modifier templates the mode's levels may use
};

class ThrowPartnersModeConfig : public BaseGameModeConfig {};
class TimeGameModeConfig : public BaseGameModeConfig {};
class ReachXPosModeConfig : public BaseGameModeConfig {};
// The clean-the-bed mode's configuration, CleanBedFromObjectsConfig, holds its
// spawn data: it lives with its rule (game/rules/clean_bed_rules.h).

// One level: the scene, the reward, the control tuning, the rule with its parameters
// and the enemy bots' parameters.
class BaseLevelConfig : public Asset {
 public:
  // A level lists at most this many partners, cats and babies each (every cat and baby
  // entry spawns one, and a scene has two spots of each); the loader reads no more.
  static constexpr size_t kMaxBotsOfAKind = 4;

  static void Describe(TypeBuilder<BaseLevelConfig>& t);

  RulesInfoBase* RulesInfo() const { return _RulesInfo.Get(); }
  const Poly<RulesInfoBase>& RulesInfoRecord() const { return _RulesInfo; }
  BaseLevelRules* LevelRules() const { return rules.Get(); }
  int LevelMoneyReward() const { return levelMoneyReward; }
  const std::string& Scene() const { return scene; }
  duvetta::PlayerConfig* PlayerConfig() const { return playerConfig; }
  int PartnersCount() const { return int(partnerConfigs.size()); }
  int CatsCount() const { return int(catConfigs.size()); }
  int BabiesCount() const { return int(babyConfigs.size()); }

  // The next entry in cyclic order (entry cursor mod count, then the cursor moves on).
  // Never asked on an empty list (an empty list gives a default record and an error line).
  const PartnerParams& GetNextPartnerConfig();
  const PartnerParams& GetNextCatConfig();
  const PartnerParams& GetNextBabyConfig();

  // The allowed scenes of the rules template's mode configuration; empty without either.
  std::vector<std::string> GetAllowedScenes() const;
  void SetScene(const std::string& sceneName) { scene = sceneName; }

  // The editing rule: no rules template clears the scene; a parameter record missing or
  // not of the template's rulesInfoType kind becomes a default one of that kind; the
  // mode's allowed modifiers are copied into the record, whose modifier records are
  // brought in step with its modifier list. Returns what it changed (one line each).
  std::vector<std::string> ApplyEditingRule();
  // Runs the editing rule once the asset is read; each change gives a warning line.
  void OnLoaded() override;
  // What the load-time editing rule changed (for the content tool).
  const std::vector<std::string>& LoadTimeEdits() const { return loadTimeEdits; }

  // Test and tool access to the authored fields.
  duvetta::PlayerConfig* playerConfig = nullptr;
  int levelMoneyReward = 100;
  Handle<BaseLevelRules> rules;  // the rules template
  std::string scene;
  Poly<RulesInfoBase> _RulesInfo;
  std::vector<PartnerParams> catConfigs;
  std::vector<PartnerParams> babyConfigs;
  std::vector<PartnerParams> partnerConfigs;

  // Cyclic cursors (not stored; they persist for the run with the asset).
  int currentEnemyConfigIndex = 0;
  int currentCatConfigIndex = 0;
  int currentBabyConfigIndex = 0;

 private:
  const PartnerParams& NextOf(const std::vector<PartnerParams>& list, int& cursor, const char* listName);
  std::vector<std::string> loadTimeEdits;
};

// Maps the player's level number to a level configuration: levels 1..N in order,
// then laps over the tail that starts at levelToStartOnSecondLap.
class LevelOrder : public SingletonScriptableObject<LevelOrder> {
 public:
  static void Describe(TypeBuilder<LevelOrder>& t);
  void OnInitialize() override { debugSceneToLoadBuildIndex = -1; }
  // Reports a lap start outside 1..N and empty entries.
  void OnLoaded() override;

  // The configuration for a level number (stores the index under "LAST_LEVEL_CONFIG").
  // With the scene override set, a copy whose scene is that build-list scene (override reset).
  // Null (error line) when the order holds no configuration.
  BaseLevelConfig* GetLevelConfig(int levelNumber);
  // Index into _levelConfigs: the stored last index while the level is being replayed,
  // else levelNumber - 1 within the list, else S - 1 + (levelNumber - 1 - N) mod (N + 1 - S).
  int CalculateLevelCurrentConfigIndex(int levelNumber) const;
  // The one-shot scene override (a build-list index; -1: none).
  void SetDebugNextScene(int sceneIndex) { debugSceneToLoadBuildIndex = sceneIndex; }
  // Build-list index of the active scene (-1 outside the build list).
  static int GetCurrentSceneBuildIndex();

  const std::vector<BaseLevelConfig*>& LevelConfigs() const { return _levelConfigs; }

  int levelToStartOnSecondLap = 6;
  std::vector<BaseLevelConfig*> _levelConfigs;
  int debugSceneToLoadBuildIndex = -1;  // not stored

 private:
  std::vector<std::shared_ptr<BaseLevelConfig>> sceneOverrideCopies;  // copies handed out, kept for the run
};

// A pair of character types that may share a bed.
struct AllowedCharacterTypesCombination {
  static void Describe(TypeBuilder<AllowedCharacterTypesCombination>& t);
  eCharacterType type1 = eCharacterType::none;
  eCharacterType type2 = eCharacterType::none;
};

// Game-wide settings.
class OtherSettingsSO : public SingletonScriptableObject<OtherSettingsSO> {
 public:
  static void Describe(TypeBuilder<OtherSettingsSO>& t);

  bool UseSwipeMovement() const { return useSwipeMovement; }
  float DelayLoadingNextLevel() const { return delayLoadingNextLevel; }
  bool TextTickerEnabledOnClock() const { return textTickerEnabledOnClock; }
  float TutorialDuration() const { return tutorialDuration; }

  // forVideos: every type in ascending order; otherwise for each pair in order the partner
  // of a matching type1 (type2), then the partner of a matching type2 (type1).
  std::vector<eCharacterType> GetAllowedCharacterTypes(eCharacterType type) const;

  bool useSwipeMovement = false;  // swipes, else the on-screen joystick
  std::vector<AllowedCharacterTypesCombination> allowedCharacterCombinations;
  float delayLoadingNextLevel = 0;  // seconds
  bool textTickerEnabledOnClock = false;
  float tutorialDuration = 5;  // seconds
};

}  // namespace duvetta
