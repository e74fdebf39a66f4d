/*
 * Runs one level from creation to its end and keeps its reward until it is paid. Awake finds the
 * configuration and builds the rule, Start has the characters set up, and the first move or an
 * outside LEVEL_START marks progress as running. From then on each physics step refreshes the
 * progress and tests for a win. SetLevelEnd stores the outcome before raising the end event, which
 * comes back to OnLevelEnd and stops the checks.
 */
#include "game/level/level_manager.h"

#include "engine/core/log.h"
#include "engine/prefs/run_prefs.h"
#include "game/control/player_movement.h"
#include "game/data/level_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/environment/level_bed.h"
#include "game/framework/event_bus.h"
#include "game/level/characters_controller.h"

namespace duvetta {

void LevelManager::SetLevelRestartedState(bool restarted) {
  levelRestarted() = restarted;
  Prefs::SetInt(PrefsNames::LEVEL_RESTARTED, restarted ? 1 : 0);
}

// Dropping the key together with the payment keeps PayUnpaidReward from paying the same win again
// at the next start.
void LevelManager::PayRewardForLevel() {
  SaveManager::ChangePlayerMoney(RewardForLevel(), true);
  Prefs::DeleteKey(UNPAID_LEVEL_REWARD);
  Prefs::Save();
}

void LevelManager::PayUnpaidReward() {
  if (!Prefs::HasKey(UNPAID_LEVEL_REWARD)) return;
  // The key exists here, so the default of -1 stands for a value that cannot be read as a number
  // and ends in the warning. A stored 50 is paid, a 0 is dropped silently, and the key goes in
  // every case, so nothing is paid twice.
  const int reward = Prefs::GetInt(UNPAID_LEVEL_REWARD, -1);
  if (reward > 0)
    SaveManager::ChangePlayerMoney(reward, false);
  else if (reward < 0)
    Log::Warning(std::string("saved data \"") + UNPAID_LEVEL_REWARD + "\": not a reward; dropped");
  Prefs::DeleteKey(UNPAID_LEVEL_REWARD);
  Prefs::Save();
}

void LevelManager::Awake() {
  BecomeCurrent();
  levelRestarted() = Prefs::GetInt(PrefsNames::LEVEL_RESTARTED, 0) == 1;
  // The configuration must be known before CreateRules, which does nothing without one.
  if (LevelOrder* order = LevelOrder::Instance())
    levelConfig = order->GetLevelConfig(SaveManager::LevelForPlayer());
  else
    Log::Error("LevelOrder asset is missing: the level has no configuration", this);
  SharedDataProvider::Subscribe(this);
  CreateRules();
  // This flag lives outside the manager and outlasts it, so each level clears it for its own first
  // move.
  PlayerMovementBase::playerStartMoveEventFiered() = false;
}

void LevelManager::CreateRules() {
  if (!levelConfig) return;
  BaseLevelRules* rulesTemplate = levelConfig->LevelRules();
  if (!rulesTemplate) {
    Log::Error("Level rules is null with level config " + levelConfig->AssetName(), this);
    return;
  }
  BaseLevelRules* rule = Instantiate(*rulesTemplate);
  if (!rule) return;
  _LevelRules = rule;
  RulesInfoBase* info = levelConfig->RulesInfo();
  rule->SetRules(info);
  std::vector<Handle<RuleModifierBase>> modifiers;
  if (info) {
    // Modifiers and their parameters are paired by index. Skipping an empty entry with continue
    // leaves later pairs aligned. With 3 modifiers and 2 infos, the modifier at index 2 is still
    // created but gets null parameters.
    for (size_t i = 0; i < info->RuleModifiers.size(); ++i) {
      RuleModifierBase* modifierTemplate = info->RuleModifiers[i].Get();
      if (!modifierTemplate) {
        Log::Error(levelConfig->AssetName() + ": RuleModifiers[" + std::to_string(i) + "] is empty (left out)", this);
        continue;
      }
      RuleModifierInfoBase* modifierInfo =
          i < info->RuleModifiersInfo.size() ? info->RuleModifiersInfo[i].Get() : nullptr;
      if (!modifierInfo)
        Log::Error(levelConfig->AssetName() + ": RuleModifiersInfo[" + std::to_string(i) +
                       "] is missing (the modifier gets no parameters)",
                   this);
      RuleModifierBase* modifier = Instantiate(*modifierTemplate);
      if (!modifier) continue;
      modifier->SetRules(modifierInfo);
      modifier->Init(rule->levelProgressInfo());
      modifiers.push_back(modifier);
    }
  }
  rule->SetRuleModifiers(std::move(modifiers));
}

void LevelManager::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  // levelStarted is set by OnLevelStart whoever raised LEVEL_START, so a move after the play
  // button raises nothing. The levelEndSet test keeps a late move from starting a finished level.
  EventisObjectExtension::Subscribe(this, EventID::PLAYER_START_MOVE, [this] {
    if (!levelStarted && !levelEndSet) EventisObjectExtension::OnEvent(this, EventID::LEVEL_START);
  });
}

void LevelManager::OnDestroy() {
  StopBeingCurrent();
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::PLAYER_START_MOVE);
  SharedDataProvider::Unsubscribe(this);
}

void LevelManager::Start() {
  if (CharactersController* characters = CharactersController::Instance()) characters->SetupCharacters(levelConfig);
  CreateLevelData();
}

void LevelManager::CreateLevelData() { SharedDataProvider::CreateLevelData(FindObjectOfType<LevelBed>()); }

BaseLevelProgressInfo* LevelManager::GetLevelProgressInfo() const {
  BaseLevelRules* rule = _LevelRules.Get();
  return rule ? rule->levelProgressInfo().get() : nullptr;
}

void LevelManager::OnLevelStart() {
  levelStarted = true;
  if (BaseLevelProgressInfo* progress = GetLevelProgressInfo()) progress->SetLevelInProgress(true);
  CreateLevelData();
}

void LevelManager::OnLevelEnd() {
  if (BaseLevelProgressInfo* progress = GetLevelProgressInfo()) progress->SetLevelInProgress(false);
}

void LevelManager::PhysicsUpdate() {
  BaseLevelRules* rule = _LevelRules.Get();
  if (!rule || !rule->levelProgressInfo() || !rule->levelProgressInfo()->GetLevelInProgress()) return;
  // The record is refreshed before the test, so the win is judged on this step's state. This path
  // ends a level only as won; a failure has to come from another caller of SetLevelEnd.
  rule->SetLevelProgressInfo();
  if (rule->CheckWinCondition()) SetLevelEnd(true);
}

void LevelManager::SetLevelEnd(bool win) {
  if (levelEndSet) return;
  // Set before the event goes out, so a listener that calls SetLevelEnd again returns at once and
  // cannot record a second reward or level advance.
  levelEndSet = true;
  if (win) {
    RewardForLevel() = levelConfig ? levelConfig->LevelMoneyReward() : 0;
    SaveManager::AddLevelToProgress();
    Prefs::SetInt(UNPAID_LEVEL_REWARD, RewardForLevel());
  } else {
    RewardForLevel() = 0;
    // A failure clears the key too, so no earlier reward is left for the next start to pay.
    Prefs::DeleteKey(UNPAID_LEVEL_REWARD);
  }
  Prefs::Save();  // a finished level is on disk before anyone hears of it
  EventisObjectExtension::OnEvent(this, win ? EventID::LEVEL_DONE : EventID::LEVEL_FAIL);
}

// Writes the class-wide flag back to its key, so the next Awake reads the state the run ended
// with.
void LevelManager::OnQuit() { SetLevelRestartedState(levelRestarted()); }

}  // namespace duvetta
