/*
 * Repairs each level configuration as it is loaded and decides which one a level number stands
 * for. On loading, the editing rule brings scene, parameter record and modifier records in line
 * with the rules template, and then missing partners are filled in. In play, LevelOrder turns the
 * level number into an index, stores that index for a later replay and hands out the
 * configuration, or a copy when a scene override is set. Bots then draw their parameters through
 * cursors held in the configuration itself.
 */
#include "game/data/level_config.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/level_flow.h"
#include "game/data/level_rules.h"
#include "game/data/player_config.h"
#include "game/data/prefs_names.h"
#include "game/framework/utilities.h"

namespace duvetta {

// --- game modes ----------------------------------------------------------------

BaseGameModeConfig::~BaseGameModeConfig() = default;

void BaseGameModeConfig::Describe(TypeBuilder<BaseGameModeConfig>& t) {
  t.Field("tutorialText", &BaseGameModeConfig::tutorialText);
  t.Field("allowedScenes", &BaseGameModeConfig::allowedScenes);
  t.Field("allowedModifiers", &BaseGameModeConfig::allowedModifiers);
}

std::vector<std::string> BaseGameModeConfig::GetScenesInBuildSettingsNames() {
  return ScenesDropdown::GetScenesInBuildSettings();
}

// --- level configuration ---------------------------------------------------------

void BaseLevelConfig::Describe(TypeBuilder<BaseLevelConfig>& t) {
  t.Field("playerConfig", &BaseLevelConfig::playerConfig);
  t.Field("levelMoneyReward", &BaseLevelConfig::levelMoneyReward).NonNegative();
  t.Field("rules", &BaseLevelConfig::rules);
  t.Field("scene", &BaseLevelConfig::scene);
  // The field's name has no underscore, unlike the member; the edit lines of ApplyEditingRule use
  // the same path.
  t.Field("RulesInfo", &BaseLevelConfig::_RulesInfo);
  t.Field("catConfigs", &BaseLevelConfig::catConfigs).AtMost(kMaxBotsOfAKind);
  t.Field("babyConfigs", &BaseLevelConfig::babyConfigs).AtMost(kMaxBotsOfAKind);
  t.Field("partnerConfigs", &BaseLevelConfig::partnerConfigs).AtMost(kMaxBotsOfAKind);
}

// The cursor only counts up and is reduced to an index when read: with three entries, cursors 0 to
// 4 give entries 0, 1, 2, 0, 1. The result refers into the list itself, so it must not be kept
// across a change of that list.
const PartnerParams& BaseLevelConfig::NextOf(const std::vector<PartnerParams>& list, int& cursor, const char* listName) {
  if (list.empty()) {
    // Static, so that the returned reference outlives the call. The cursor stays where it is in
    // this case.
    static const PartnerParams kDefault;
    Log::Error(AssetName() + ": " + listName + " is empty (a default entry is used)");
    return kDefault;
  }
  const PartnerParams& entry = list[size_t(cursor % int(list.size()))];
  ++cursor;
  return entry;
}

const PartnerParams& BaseLevelConfig::GetNextPartnerConfig() {
  return NextOf(partnerConfigs, currentEnemyConfigIndex, "partnerConfigs");
}
const PartnerParams& BaseLevelConfig::GetNextCatConfig() {
  return NextOf(catConfigs, currentCatConfigIndex, "catConfigs");
}
const PartnerParams& BaseLevelConfig::GetNextBabyConfig() {
  return NextOf(babyConfigs, currentBabyConfigIndex, "babyConfigs");
}

std::vector<std::string> BaseLevelConfig::GetAllowedScenes() const {
  const BaseLevelRules* rulesTemplate = rules.Get();
  if (!rulesTemplate || !rulesTemplate->ruleConfig) return {};
  return rulesTemplate->ruleConfig->GetAllowedScenes();
}

// Works on the asset in memory and never writes the file. The steps build on each other: the
// parameter record must be of the right kind before modifiers are copied into it, and the modifier
// records are compared with that fresh list.
std::vector<std::string> BaseLevelConfig::ApplyEditingRule() {
  std::vector<std::string> edits;
  const BaseLevelRules* rulesTemplate = rules.Get();
  if (!rulesTemplate) {
    if (!scene.empty()) {
      edits.push_back("/scene: no rules template, so the scene '" + scene + "' is cleared");
      scene.clear();
    }
    return edits;
  }
  const TypeInfo* expected = rulesTemplate->rulesInfoType();
  const RulesInfoBase* heldInfo = _RulesInfo.Get();
  // Looks up the record's actual kind, not its declared base. The test below wants exactly the
  // expected kind, so a kind derived from it is replaced too.
  const TypeInfo* held = heldInfo ? TypeRegistry::Find(typeid(*heldInfo)) : nullptr;
  if (expected && held != expected) {
    edits.push_back("/RulesInfo: " + std::string(held ? "a " + held->name : "no record") +
                    " where the rules template reads a " + expected->name + ", so it becomes a default " +
                    expected->name);
    _RulesInfo.Reset(expected->create ? static_cast<RulesInfoBase*>(expected->create()) : nullptr);
  }
  // Asked for again because the record seen above may just have been replaced. It can also be null
  // here, when the expected kind has no create function.
  if (RulesInfoBase* info = _RulesInfo.Get(); info && rulesTemplate->ruleConfig) {
    info->SetAllowedRuleModifiers(rulesTemplate->ruleConfig->GetAllowedModifiers());
    // Keep one modifier record per modifier template, of the template's kind.
    bool inStep = info->RuleModifiersInfo.size() == info->RuleModifiers.size();
    for (size_t i = 0; inStep && i < info->RuleModifiers.size(); ++i) {
      const RuleModifierBase* modifier = info->RuleModifiers[i].Get();
      const RuleModifierInfoBase* record = info->RuleModifiersInfo[i].Get();
      const TypeInfo* recordType = record ? TypeRegistry::Find(typeid(*record)) : nullptr;
      // An empty modifier entry accepts whatever record stands at its index. The loop ends at the
      // first mismatch, since one is enough to have the records rebuilt.
      inStep = !modifier || recordType == modifier->modifierInfoType();
    }
    if (!inStep) {
      edits.push_back(
          "/RulesInfo/RuleModifiersInfo: not one record of each modifier's kind per modifier, so the "
          "records are brought in step with RuleModifiers");
      info->OnModifiersChanged();
    }
  }
  return edits;
}

void BaseLevelConfig::OnLoaded() {
  loadTimeEdits = ApplyEditingRule();
  for (const std::string& edit : loadTimeEdits)
    Log::Warning(AssetPath() + ": " + edit + " (fix the file with duvetta-content fix)");
  if (const BaseLevelRules* rulesTemplate = rules.Get()) {
    // A negative need counts as 0; cast directly to an unsigned size it would become a huge
    // number.
    const size_t needed = size_t(std::max(rulesTemplate->PartnersNeeded(), 0));
    if (partnerConfigs.size() < needed) {
      const size_t added = needed - partnerConfigs.size();
      Log::Error(AssetPath() + ": /partnerConfigs: " + std::to_string(partnerConfigs.size()) +
                 " partners, where the level's rule needs at least " + std::to_string(needed) + " (" +
                 (added == 1 ? std::string("a default partner") : std::to_string(added) + " default partners") +
                 " added)");
      // Adds default entries at the end and keeps the authored ones: with one partner listed and
      // three needed, two are added.
      partnerConfigs.resize(needed);
    }
  }
}

// --- level order -------------------------------------------------------------------

void LevelOrder::Describe(TypeBuilder<LevelOrder>& t) {
  t.Field("levelToStartOnSecondLap", &LevelOrder::levelToStartOnSecondLap);
  t.Field("_levelConfigs", &LevelOrder::_levelConfigs);
}

void LevelOrder::OnLoaded() {
  int n = int(_levelConfigs.size());
  if (n == 0) Log::Error(AssetPath() + ": /_levelConfigs: no level configuration (no level can be loaded)");
  for (int i = 0; i < n; ++i)
    if (!_levelConfigs[size_t(i)])
      Log::Error(AssetPath() + ": /_levelConfigs/" + std::to_string(i) + ": empty entry (that level loads nothing)");
  if (n > 0 && (levelToStartOnSecondLap < 1 || levelToStartOnSecondLap > n))
    Log::Error(AssetPath() + ": /levelToStartOnSecondLap: " + std::to_string(levelToStartOnSecondLap) +
               " is outside 1.." + std::to_string(n) + " (the nearest of those is used)");
}

// A replay takes the stored index whatever levelNumber says, and falls back on the number when
// that index no longer fits the list. With nothing stored, a replay gets index 0.
int LevelOrder::CalculateLevelCurrentConfigIndex(int levelNumber) const {
  int n = int(_levelConfigs.size());
  if (LevelFlow::levelRestarted()) {
    int last = Prefs::GetInt(PrefsNames::LAST_LEVEL_CONFIG, 0);
    if (last >= 0 && last < n) return last;
    Log::Warning(std::string("stored \"") + PrefsNames::LAST_LEVEL_CONFIG + "\" " + std::to_string(last) +
                 " is not an index of the " + std::to_string(n) + " level configurations (the level number decides)");
  }
  if (n == 0) return 0;
  // Widened before subtracting, so that even the lowest int does not overflow.
  int64_t zeroBased = int64_t(levelNumber) - 1;
  if (zeroBased < 0) return 0;  // level numbers start at 1
  if (zeroBased < n) return int(zeroBased);
  // Clamped to 1..n, which keeps the lap at least 1 and the remainder below defined.
  int s = levelToStartOnSecondLap < 1 ? 1 : levelToStartOnSecondLap > n ? n : levelToStartOnSecondLap;
  int64_t lap = n + 1 - s;
  // With n = 10 and s = 6 a lap is 5 levels long: level 11 gives offset 0 and index 5, level 15
  // gives index 9, and level 16 is back at index 5.
  int64_t offset = (zeroBased - n) % lap;
  return int(s - 1 + offset);
}

BaseLevelConfig* LevelOrder::GetLevelConfig(int levelNumber) {
  int index = CalculateLevelCurrentConfigIndex(levelNumber);
  // Stored before the checks below, so an empty order also leaves index 0 behind.
  Prefs::SetInt(PrefsNames::LAST_LEVEL_CONFIG, index);
  // Only an empty order gets here, as every other index was kept within the list.
  if (index >= int(_levelConfigs.size())) {
    Log::Error(AssetName() + ": no level configuration for level " + std::to_string(levelNumber));
    return nullptr;
  }
  BaseLevelConfig* config = _levelConfigs[size_t(index)];
  if (!config) {
    Log::Error(AssetName() + ": level configuration " + std::to_string(index) + " is empty");
    return nullptr;
  }
  // The override is used up only once it is applied; the early returns above leave it set for a
  // later call.
  if (debugSceneToLoadBuildIndex == -1) return config;
  // The asset is kept for the run, so the scene is changed on a copy. The copy starts with the
  // asset's cursor positions and then moves its own.
  auto copy = std::make_shared<BaseLevelConfig>(*config);
  copy->SetScene(ScenesDropdown::GetSceneNameFromIndex(debugSceneToLoadBuildIndex));
  debugSceneToLoadBuildIndex = -1;
  // Holding the copy here keeps the plain pointer returned below valid.
  sceneOverrideCopies.push_back(std::move(copy));
  return sceneOverrideCopies.back().get();
}

int LevelOrder::GetCurrentSceneBuildIndex() { return Runtime::Current().Scenes().ActiveScene().BuildIndex(); }

// --- other settings ------------------------------------------------------------------

void AllowedCharacterTypesCombination::Describe(TypeBuilder<AllowedCharacterTypesCombination>& t) {
  t.Field("type1", &AllowedCharacterTypesCombination::type1);
  t.Field("type2", &AllowedCharacterTypesCombination::type2);
}

void OtherSettingsSO::Describe(TypeBuilder<OtherSettingsSO>& t) {
  t.Field("useSwipeMovement", &OtherSettingsSO::useSwipeMovement);
  t.Field("allowedCharacterCombinations", &OtherSettingsSO::allowedCharacterCombinations);
  t.Field("delayLoadingNextLevel", &OtherSettingsSO::delayLoadingNextLevel).NonNegative();
  t.Field("textTickerEnabledOnClock", &OtherSettingsSO::textTickerEnabledOnClock);
  t.Field("tutorialDuration", &OtherSettingsSO::tutorialDuration).Positive();
}

// Pairs work in both directions and repeats are kept. With (boy, girl) and (boy, boy), boy gives
// girl, boy, boy, because the second pair matches on both sides, while girl gives boy. A type
// found in no pair gets an empty list.
std::vector<eCharacterType> OtherSettingsSO::GetAllowedCharacterTypes(eCharacterType type) const {
  if (type == eCharacterType::forVideos)
    return {eCharacterType::none, eCharacterType::boy, eCharacterType::girl, eCharacterType::forVideos};
  std::vector<eCharacterType> allowed;
  for (const AllowedCharacterTypesCombination& pair : allowedCharacterCombinations) {
    if (pair.type1 == type) allowed.push_back(pair.type2);
    if (pair.type2 == type) allowed.push_back(pair.type1);
  }
  return allowed;
}

}  // namespace duvetta
