// The contract of a level's rule object and its rule modifiers, and the
// progress record they share.
//
// The level manager instantiates the rule from its template, calls SetRules
// with the level's parameter record, makes each modifier (SetRules with its
// own record, Init with the rule's progress record) and hands the list to the
// rule. Rule and modifiers are shared-data users: OnInit runs when the level
// data is handed out. Each physics step of a running level the manager calls
// SetLevelProgressInfo then CheckWinCondition; a rule that reports no win
// lets its modifiers act through UpdateRuleModifiers.
//
// The rule owns its progress record (made when the rule is constructed, never
// replaced); modifiers and readers share the same record. Each kind is a
// distinct C++ type, recognised with dynamic_cast.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/data/rules_info.h"
#include "game/framework/shared_data.h"

namespace duvetta {

class BaseGameModeConfig;  // the game-mode configuration asset of a rule kind

class BaseLevelProgressInfo {
 public:
  static void Describe(TypeBuilder<BaseLevelProgressInfo>& t);
  virtual ~BaseLevelProgressInfo() = 0;

  bool GetLevelInProgress() const { return levelInProgress; }
  void SetLevelInProgress(bool inProgress) { levelInProgress = inProgress; }
  // 0 at the start, 1 when the goal is reached.
  float GetLinearProgress() const { return linearProgress; }
  void SetLinearProgress(float linearProgress_) { linearProgress = linearProgress_; }

 private:
  bool levelInProgress = false;
  float linearProgress = 0;
};

class ThrowPartnersProgressInfo : public BaseLevelProgressInfo {};
class ReachXPosProgressInfo : public BaseLevelProgressInfo {};
class CleanBedFromObjectsProgressInfo : public BaseLevelProgressInfo {};
class TimeLevelProgressInfo : public BaseLevelProgressInfo {
 public:
  static void Describe(TypeBuilder<TimeLevelProgressInfo>& t);
  std::string progressSeconds = "00:00";  // the remaining time as the timer label shows it
};

using ProgressInfoPtr = std::shared_ptr<BaseLevelProgressInfo>;

class RuleModifierBase : public SharedDataUserBehaviour {
 public:
  using SharedDataUserBehaviour::Init;
  // Shares the rule's progress record (the same object).
  void Init(ProgressInfoPtr levelProgressInfo_) { levelProgressInfo = std::move(levelProgressInfo_); }

  // The RuleModifierInfoBase kind this modifier reads; each kind fills it when constructed.
  virtual const TypeInfo* modifierInfoType() const = 0;
  virtual void modifierInfoType(const TypeInfo* type) = 0;
  // Takes the parameters from the record (called once, right after the instance is made).
  virtual void SetRules(RuleModifierInfoBase* info) = 0;
  // The per-step work; called only through BaseLevelRules::UpdateRuleModifiers.
  virtual void UpdateModifier() = 0;

  const ProgressInfoPtr& GetLevelProgressInfo() const { return levelProgressInfo; }

 protected:
  ProgressInfoPtr levelProgressInfo;
};

class BaseLevelRules : public SharedDataUserBehaviour {
 public:
  static void Describe(TypeBuilder<BaseLevelRules>& t);
  // The progress record, made with the rule.
  virtual const ProgressInfoPtr& levelProgressInfo() const = 0;
  virtual void levelProgressInfo(ProgressInfoPtr info) = 0;
  // True when the level is won in this physics step.
  virtual bool CheckWinCondition() = 0;
  // Recomputes the progress values from the level's state.
  virtual void SetLevelProgressInfo() = 0;
  // Takes what the rule needs from the level's parameter record (its rulesInfoType kind).
  virtual void SetRules(RulesInfoBase* info) = 0;
  // The RulesInfoBase kind this rule reads; each kind fills it when constructed.
  virtual const TypeInfo* rulesInfoType() const = 0;
  virtual void rulesInfoType(const TypeInfo* type) = 0;
  // The partners a level of this rule must list (a level's configuration is checked against
  // it when loaded): 0 unless the rule is won by dealing with them.
  virtual int PartnersNeeded() const { return 0; }

  void SetRuleModifiers(std::vector<Handle<RuleModifierBase>> modifiers) { ruleModifiers = std::move(modifiers); }
  const std::vector<Handle<RuleModifierBase>>& GetRuleModifiers() const { return ruleModifiers; }
  // Calls UpdateModifier on every modifier, in list order (destroyed ones are passed over).
  void UpdateRuleModifiers();

  BaseGameModeConfig* ruleConfig = nullptr;  // the rule kind's game-mode configuration

 private:
  std::vector<Handle<RuleModifierBase>> ruleModifiers;
};

// What every rule kind has alike: its own progress record, made with the rule (a
// copy of a template gets a fresh one), and the parameter record kind it reads.
template <class Progress, class Info>
class LevelRulesOf : public BaseLevelRules {
 public:
  LevelRulesOf() : _levelProgressInfo(std::make_shared<Progress>()), _rulesInfoType(TypeRegistry::Of<Info>()) {}
  LevelRulesOf(const LevelRulesOf& o)
      : BaseLevelRules(o), _levelProgressInfo(std::make_shared<Progress>()), _rulesInfoType(o._rulesInfoType) {}

  const ProgressInfoPtr& levelProgressInfo() const override { return _levelProgressInfo; }
  void levelProgressInfo(ProgressInfoPtr info) override { _levelProgressInfo = std::move(info); }
  const TypeInfo* rulesInfoType() const override { return _rulesInfoType; }
  void rulesInfoType(const TypeInfo* type) override { _rulesInfoType = type; }

 protected:
  Progress& progress() { return static_cast<Progress&>(*_levelProgressInfo); }

 private:
  ProgressInfoPtr _levelProgressInfo;
  const TypeInfo* _rulesInfoType = nullptr;
};

// The same for the modifier kinds: the parameter record kind each reads.
template <class Info>
class RuleModifierOf : public RuleModifierBase {
 public:
  RuleModifierOf() : _modifierInfoType(TypeRegistry::Of<Info>()) {}
  const TypeInfo* modifierInfoType() const override { return _modifierInfoType; }
  void modifierInfoType(const TypeInfo* type) override { _modifierInfoType = type; }

 private:
  const TypeInfo* _modifierInfoType = nullptr;
};

}  // namespace duvetta
